#include "files/posix/PathResolver.h"

#include "files/DosPath.h"
#include "files/FileError.h"
#include "files/posix/Descriptors.h"
#include "files/posix/DriveRoot.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <string_view>
#include <sys/stat.h>

namespace tavirel::posix {

bool PathResolver::driveStillAt(const CachedDir& dir, struct stat& st) const {
    return ::stat(dir.entry.c_str(), &st) == 0 && st.st_dev == dir.rootDev &&
           st.st_ino == dir.rootIno;
}

const PathResolver::CachedDir* PathResolver::cachedDir(const DosPath& path, std::size_t parents,
                                                       struct stat& root) {
    for (CachedDir& dir : dirCache_) {
        if (dir.drive != path.drive || dir.components.size() != parents ||
            !std::equal(dir.components.begin(), dir.components.end(), path.components.begin()))
            continue;
        if (driveStillAt(dir, root)) {
            dir.lastUse = ++useClock_;
            return &dir;
        }
        for (CachedDir& stale : dirCache_)
            if (stale.drive == path.drive) stale = CachedDir{};
        return nullptr;
    }
    return nullptr;
}

void PathResolver::rememberDir(const DosPath& path, std::size_t parents,
                               const std::string& parentHost, const std::string& parentRel) {
    const std::string entry = drives_.entry(path.drive);
    struct stat root {};
    std::array<char, PATH_MAX> real{};
    if (entry.empty() || ::stat(entry.c_str(), &root) != 0 ||
        !::realpath(parentHost.c_str(), real.data()))
        return;
    CachedDir* slot = &dirCache_.front();
    for (CachedDir& dir : dirCache_)
        if (dir.lastUse < slot->lastUse) slot = &dir;
    slot->drive = path.drive;
    slot->components.assign(path.components.begin(),
                            path.components.begin() + static_cast<long>(parents));
    // Kept as its real path: later names in it then cost one short lookup each, without
    // walking the drive's link again.
    slot->host = real.data();
    slot->rel = parentRel;
    slot->entry = entry;
    slot->rootDev = root.st_dev;
    slot->rootIno = root.st_ino;
    slot->lastUse = ++useClock_;
}

Resolved PathResolver::resolve(const DosPath& path) {
    Resolved out;
    // Names in a directory resolved lately go straight to it: a listing resolves its own
    // directory once, not once per file, and the frame build, which alternates between the
    // selected file's folder and the program's, resolves neither again. A miss falls back to
    // resolving the whole path.
    const std::size_t parents = path.components.empty() ? 0 : path.components.size() - 1;
    if (parents > 0) {
        if (const CachedDir* dir = cachedDir(path, parents, out.rootSt)) {
            out.host = joinHost(dir->host, path.components.back());
            if (::lstat(out.host.c_str(), &out.st) == 0) {
                out.known = !S_ISLNK(out.st.st_mode);
                out.root = dir->entry;
                out.rel = joinRel(dir->rel, path.components.back());
                out.rootSeen = true;
                return out;
            }
        }
    }
    out.host = drives_.entry(path.drive);
    if (out.host.empty())
        throw FileError(ErrCode::DeviceUnavailable, std::string(1, path.drive) + ":\\");
    out.root = out.host;
    // Each component is taken as it stands when the host has it, otherwise as the one entry
    // that matches it ignoring case; once a component is missing the rest is taken as given.
    // The drive's readiness is only looked at when its first component is not found at once.
    bool searching = true;
    bool first = true;
    for (const std::string& component : path.components) {
        const std::string exact = joinHost(out.host, component);
        out.known = false;
        if (!searching) {
            out.host = exact;
            out.rel = joinRel(out.rel, component);
            continue;
        }
        if (::lstat(exact.c_str(), &out.st) == 0) {
            out.known = !S_ISLNK(out.st.st_mode);
            out.host = exact;
            out.rel = joinRel(out.rel, component);
            first = false;
            continue;
        }
        if (first) drives_.root(path.drive);
        first = false;
        std::string match;
        if (DIR* dir = ::opendir(out.host.c_str())) {
            while (const dirent* entry = ::readdir(dir)) {
                const std::string_view name = entry->d_name;
                if (name.find('\\') == std::string_view::npos &&
                    equalsIgnoringCase(name, component) && name != "." && name != "..") {
                    match = name;
                    break;
                }
            }
            ::closedir(dir);
        }
        searching = !match.empty();
        out.host = joinHost(out.host, searching ? match : component);
        out.rel = joinRel(out.rel, searching ? match : component);
    }
    if (path.components.empty()) drives_.root(path.drive);
    if (parents > 0 && searching) rememberDir(path, parents, parentOf(out.host), parentOf(out.rel));
    return out;
}

} // namespace tavirel::posix
