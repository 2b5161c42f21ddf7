/*
 * Lists the files or the subfolders of one folder on a drive. Both searches open the folder
 * through the drive's root, walk it entry by entry, and use the root again to judge where links
 * lead. They differ when the folder cannot be opened: the file search returns an empty list, the
 * subfolder search throws.
 */
#include "files/posix/DirectorySearch.h"

#include "files/DosPath.h"
#include "files/FileError.h"
#include "files/NameOrder.h"
#include "files/posix/Descriptors.h"
#include "files/posix/DosAttributes.h"
#include "files/posix/DriveRoot.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavirel::posix {

namespace {

// The folder read entry by entry; it closes its descriptor with it.
class Folder {
public:
    // On success the stream owns the descriptor and closedir() closes it; on failure it is still
    // ours to close.
    explicit Folder(int fd) : dir_(fd >= 0 ? ::fdopendir(fd) : nullptr) {
        if (fd >= 0 && !dir_) ::close(fd);
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    ~Folder() {
        if (dir_) ::closedir(dir_);
    }
    bool open() const { return dir_ != nullptr; }
    // Only when open() is true. The descriptor belongs to the stream and must not be closed by the
    // caller.
    int fd() const { return ::dirfd(dir_); }
    // The entry may be overwritten by the next call, so callers copy the name.
    const dirent* next() { return ::readdir(dir_); }

private:
    DIR* dir_;
};

// The test for a leading dot also drops "." and "..".
bool nameable(const std::string& name) {
    return !name.empty() && name.front() != '.' && name.find('\\') == std::string::npos;
}

} // namespace

std::vector<std::string> normalFiles(const DriveRoot& root, const std::string& rel,
                                     const std::string& wildcard, const std::string& anywhere) {
    std::vector<std::string> names;
    int fd = -1;
    try {
        fd = root.open(rel, O_RDONLY | O_DIRECTORY, rel);
    } catch (const FileError&) {
        return names;
    }
    Folder folder(fd);
    if (!folder.open()) return names;
    // Asked once for the folder and used for each entry in it.
    const AttributeKeeper keeper = keeperOf(folder.fd());
    while (const dirent* entry = folder.next()) {
        const std::string name = entry->d_name;
        if (!nameable(name) || !matchesWildcard(wildcard, name)) continue;
        // A plain entry is looked at as it stands, a link where it leads beneath the root.
        Fd file;
        // If the entry has turned into a link meanwhile, O_NOFOLLOW opens the link itself, which
        // fails the test for a regular file below. File systems that report no type end up in the
        // last branch.
        if (entry->d_type == DT_REG) {
            file = Fd(::openat(folder.fd(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        } else if (!anywhere.empty() && equalsIgnoringCase(name, anywhere)) {
            file = Fd(::openat(folder.fd(), name.c_str(), O_PATH | O_CLOEXEC));
        } else {
            try {
                file = Fd(root.open(joinRel(rel, name), O_PATH, name));
            } catch (const FileError&) {
                continue;
            }
        }
        struct stat st {};
        // O_PATH only names the node, so a FIFO or device can be looked at here without being
        // opened for real.
        if (file.get() < 0 || ::fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        if (isHiddenOrSystem(file.get(), st, name, keeper)) continue;
        names.push_back(name);
    }
    return names;
}

std::vector<std::string> subdirectories(const DriveRoot& root, const std::string& rel,
                                        const std::string& dos) {
    Folder folder(root.open(rel, O_RDONLY | O_DIRECTORY, dos));
    if (!folder.open()) throwErrno(dos);
    std::vector<std::string> names;
    while (const dirent* entry = folder.next()) {
        const std::string name = entry->d_name;
        if (!nameable(name)) continue;
        // A link or an entry of unknown type is tried as a folder; O_DIRECTORY makes the open fail
        // for anything else.
        if (entry->d_type != DT_DIR) {
            if (entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN) continue;
            // A link is a folder of this drive only where it leads to one beneath the root.
            try {
                const Fd dir(root.open(joinRel(rel, name), O_PATH | O_DIRECTORY, dos));
            } catch (const FileError&) {
                continue;
            }
        }
        names.push_back(name);
    }
    // A directory list box shows its subdirectories sorted, ignoring case.
    sortIgnoringCase(names);
    return names;
}

} // namespace tavirel::posix
