#include "files/posix/DriveRoot.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <deque>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

#if __has_include(<linux/openat2.h>)
#include <linux/openat2.h>
#endif

namespace tavirel::posix {

namespace {

std::atomic<bool> walkOnly_{false};

#if defined(SYS_openat2) && defined(RESOLVE_BENEATH)
// Whether this kernel has openat2, and lets us call it: a seccomp filter (some containers)
// answers ENOSYS or EPERM for a call it does not know.
bool kernelHasOpenat2() {
    static const bool has = [] {
        open_how how{};
        how.flags = O_PATH | O_CLOEXEC;
        how.resolve = RESOLVE_BENEATH;
        const long fd = ::syscall(SYS_openat2, AT_FDCWD, ".", &how, sizeof how);
        if (fd < 0) return false;
        ::close(static_cast<int>(fd));
        return true;
    }();
    return has;
}
#endif

// The names of a relative path, "." and empty ones left out.
std::deque<std::string> namesOf(const std::string& rel) {
    std::deque<std::string> names;
    std::size_t at = 0;
    while (at <= rel.size()) {
        const std::size_t slash = std::min(rel.find('/', at), rel.size());
        std::string name = rel.substr(at, slash - at);
        if (!name.empty() && name != ".") names.push_back(std::move(name));
        at = slash + 1;
    }
    return names;
}

std::string readLinkAt(int dir, const std::string& name, const std::string& dos) {
    std::array<char, PATH_MAX> buffer{};
    const ssize_t n = ::readlinkat(dir, name.c_str(), buffer.data(), buffer.size());
    if (n < 0) throwErrno(dos);
    if (n == 0 || static_cast<std::size_t>(n) >= buffer.size())
        throw FileError(ErrCode::PathNotFound, dos);
    return std::string(buffer.data(), static_cast<std::size_t>(n));
}

bool isHostRoot(const struct stat& st) {
    static const struct stat root = [] {
        struct stat hostRoot {};
        ::stat("/", &hostRoot);
        return hostRoot;
    }();
    return st.st_dev == root.st_dev && st.st_ino == root.st_ino;
}

[[noreturn]] void refuseOutside(const std::string& dos) {
    throw FileError(ErrCode::PermissionDenied, dos, kOutsideTheDrive, {dos});
}

// A link followed this many times on one path is a loop, as the kernel counts.
constexpr int kMostLinks = 40;

} // namespace

DriveRoot::DriveRoot(const std::string& host, const std::string& drive, const struct stat* seen)
    : fd_(::open(host.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)), bounded_(true) {
    if (fd_.get() < 0) {
        const int err = errno;
        throw FileError(
            err == ENOENT || err == ENOTDIR ? ErrCode::DiskNotReady : codeFromErrno(err), drive);
    }
    // Only a root that may be the host's own is looked at again, on what was opened.
    if (seen && !isHostRoot(*seen)) return;
    struct stat st {};
    bounded_ = ::fstat(fd_.get(), &st) != 0 || !isHostRoot(st);
}

DriveRoot DriveRoot::anywhere() {
    return DriveRoot(AT_FDCWD, false);
}

void DriveRoot::walkOnly(bool on) {
    walkOnly_ = on;
}

int DriveRoot::open(const std::string& rel, int flags, const std::string& dos, mode_t mode) const {
    flags |= O_CLOEXEC;
    const char* name = rel.empty() ? "." : rel.c_str();
    if (!(flags & (O_CREAT | O_TMPFILE))) mode = 0;
    if (!bounded_) {
        const int fd = ::openat(fd_.get(), name, flags, mode);
        if (fd < 0) throwErrno(dos);
        return fd;
    }
#if defined(SYS_openat2) && defined(RESOLVE_BENEATH)
    if (!walkOnly_ && kernelHasOpenat2()) {
        open_how how{};
        how.flags = static_cast<unsigned>(flags);
        how.mode = mode;
        how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
        for (int attempt = 0; attempt < 3; ++attempt) {
            const long fd = ::syscall(SYS_openat2, fd_.get(), name, &how, sizeof how);
            if (fd >= 0) return static_cast<int>(fd);
            // EAGAIN: a rename raced the check of a "..", which may simply be tried again.
            if (errno == EAGAIN || errno == EINTR) continue;
            // EXDEV: a link to an absolute path, or up past the root. The walk tells the one
            // that stays inside the drive from the one that leaves it.
            if (errno != EXDEV) throwErrno(dos);
            break;
        }
    }
#endif
    return walk(rel, flags, mode, dos);
}

int DriveRoot::walk(const std::string& rel, int flags, mode_t mode, const std::string& dos) const {
    std::vector<Fd> folders; // the folders below the root on the way
    const auto here = [&] { return folders.empty() ? fd_.get() : folders.back().get(); };
    std::deque<std::string> left = namesOf(rel);
    const bool followLast = !(flags & O_NOFOLLOW);
    int links = 0;
    while (!left.empty()) {
        const std::string name = std::move(left.front());
        left.pop_front();
        if (name == "..") {
            if (folders.empty()) refuseOutside(dos);
            folders.pop_back();
            continue;
        }
        const bool last = left.empty();
        struct stat st {};
        const bool link =
            ::fstatat(here(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode);
        if (link && (!last || followLast)) {
            if (++links > kMostLinks) throw FileError(ErrCode::PathNotFound, dos);
            const std::string target = readLinkAt(here(), name, dos);
            std::string next = target;
            if (target.front() == '/') {
                const auto inside = below(target);
                if (!inside) refuseOutside(dos);
                folders.clear();
                next = *inside;
            }
            const std::deque<std::string> names = namesOf(next);
            left.insert(left.begin(), names.begin(), names.end());
            continue;
        }
        // Each name is opened without following it: a link put there since the look fails.
        if (last) {
            const int fd = ::openat(here(), name.c_str(), flags | O_NOFOLLOW, mode);
            if (fd < 0) throwErrno(dos);
            return fd;
        }
        Fd dir(::openat(here(), name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (dir.get() < 0) throwErrno(dos);
        folders.push_back(std::move(dir));
    }
    // The path ends at a folder: the root, or one that "..", "." or a link led to.
    const int fd = ::openat(here(), ".", flags, mode);
    if (fd < 0) throwErrno(dos);
    return fd;
}

std::optional<std::string> DriveRoot::below(const std::string& target) const {
    if (real_.empty()) {
        std::array<char, PATH_MAX> buffer{};
        const ssize_t n = ::readlink(fdPath(fd_.get()).c_str(), buffer.data(), buffer.size() - 1);
        if (n <= 0 || buffer[0] != '/') return std::nullopt;
        real_.assign(buffer.data(), static_cast<std::size_t>(n));
    }
    const auto under = [&](const std::string& path) -> std::optional<std::string> {
        if (path == real_) return std::string();
        if (path.size() > real_.size() && path.compare(0, real_.size(), real_) == 0 &&
            path[real_.size()] == '/')
            return path.substr(real_.size() + 1);
        return std::nullopt;
    };
    std::string path = target;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    if (auto inside = under(path)) return inside;
    // The link may name the drive's folder another way, through links of its own: where the
    // folder it names exists, that folder's real path decides. The rest is walked from the
    // root again, so nothing is taken on trust from this look.
    std::array<char, PATH_MAX> real{};
    if (::realpath(parentOf(path).c_str(), real.data()))
        if (auto inside = under(real.data())) return joinRel(*inside, baseOf(path));
    return std::nullopt;
}

int DriveRoot::openRegular(const std::string& rel, int flags, const std::string& dos,
                           struct stat& st, const struct stat* known) const {
    struct stat looked {};
    if (known) {
        looked = *known;
    } else {
        const Fd look(open(rel, O_PATH, dos));
        if (::fstat(look.get(), &looked) != 0) throwErrno(dos);
    }
    if (!S_ISREG(looked.st_mode) ||
        ((flags & O_ACCMODE) != O_RDONLY && !(looked.st_mode & S_IWUSR))) {
        if (known) reach(rel, dos);
        throw FileError(ErrCode::PathFileAccess, dos);
    }
    Fd fd(open(rel, flags | O_NONBLOCK | O_NOCTTY | (known ? O_NOFOLLOW : 0), dos));
    // What was opened is checked again: the name may have changed hands since the look.
    if (::fstat(fd.get(), &st) != 0) throwErrno(dos);
    if (!S_ISREG(st.st_mode) || st.st_dev != looked.st_dev || st.st_ino != looked.st_ino)
        throw FileError(ErrCode::PathFileAccess, dos);
    return fd.release();
}

void DriveRoot::reach(const std::string& rel, const std::string& dos) const {
    const Fd fd(open(rel, O_PATH | O_NOFOLLOW, dos));
}

Place DriveRoot::place(const std::string& rel, bool followLink, const std::string& dos) const {
    std::string path = rel;
    for (int links = 0; links <= kMostLinks; ++links) {
        while (path.size() > 1 && path.back() == '/') path.pop_back();
        const auto slash = path.find_last_of('/');
        const std::string folder = slash == std::string::npos ? std::string()
                                   : slash == 0               ? std::string("/")
                                                              : path.substr(0, slash);
        std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
        // Only a file has a place: the root, "." and ".." are folders.
        if (name.empty() || name == "." || name == "..")
            throw FileError(ErrCode::PathFileAccess, dos);
        Place out{Fd(), std::move(name)};
        try {
            out.dir = Fd(open(folder, O_PATH | O_DIRECTORY, dos));
        } catch (const FileError& e) {
            // The folder a new file was to go in is missing.
            if (e.code() == ErrCode::FileNotFound) throw FileError(ErrCode::PathNotFound, dos);
            throw;
        }
        struct stat st {};
        if (!followLink ||
            ::fstatat(out.dir.get(), out.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISLNK(st.st_mode))
            return out;
        const std::string target = readLinkAt(out.dir.get(), out.name, dos);
        if (target.front() != '/') {
            path = joinRel(folder, target);
        } else if (!bounded_) {
            path = target;
        } else {
            const auto inside = below(target);
            if (!inside) refuseOutside(dos);
            path = *inside;
        }
    }
    throw FileError(ErrCode::PathNotFound, dos);
}

std::string fdPath(int fd) {
    return "/proc/self/fd/" + std::to_string(fd);
}

std::string joinRel(const std::string& dir, const std::string& name) {
    if (dir.empty()) return name;
    if (name.empty()) return dir;
    return dir.back() == '/' ? dir + name : dir + '/' + name;
}

} // namespace tavirel::posix
