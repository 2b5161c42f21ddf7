#include "files/posix/ListHeads.h"

#include "files/DosPath.h"
#include "files/posix/Descriptors.h"
#include "files/posix/DosAttributes.h"
#include "files/posix/DriveRoot.h"
#include "files/posix/FatAttributes.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace tavirel::posix {

namespace {

// Samba and Wine keep the DOS attributes of a file in this extended attribute, as "0x..." text.
constexpr const char* kDosAttrib = "user.DOSATTRIB";

bool dosAttribHiddenOrSystem(int fd) {
    std::array<char, 64> value{};
    const ssize_t n = ::fgetxattr(fd, kDosAttrib, value.data(), value.size() - 1);
    if (n <= 2 || value[0] != '0' || (value[1] != 'x' && value[1] != 'X')) return false;
    const unsigned long bits = std::strtoul(value.data() + 2, nullptr, 16);
    return (bits & (Attr::Hidden | Attr::System)) != 0;
}

// Hidden or system where the folder's file system keeps the attributes: a mounted FAT disk
// answers on the open file, ntfs-3g in its own attribute, anything else in user.DOSATTRIB.
bool hiddenOrSystem(int fd, AttributeKeeper keeper) {
    if (keeper == AttributeKeeper::Fat) {
        if (const auto bits = readFatAttributes(fd))
            return (*bits & (Attr::Hidden | Attr::System)) != 0;
    } else if (keeper == AttributeKeeper::Fuse) {
        if (const auto bits = readNtfsAttributes(fdPath(fd)))
            return (*bits & (Attr::Hidden | Attr::System)) != 0;
    }
    return dosAttribHiddenOrSystem(fd);
}
// Whether files on the folder's file system can carry the attribute at all: a file system
// without user attributes answers "not supported" for the folder as for each of its files.
bool holdsDosAttrib(int dirFd) {
    char value[1];
    return ::fgetxattr(dirFd, kDosAttrib, value, 0) >= 0 || errno != ENOTSUP;
}

} // namespace

std::vector<FileHead> listHeads(const DriveRoot& root, const std::string& rel,
                                std::string_view wildcard, std::size_t headBytes,
                                std::string_view skipPrefix, const HeadFilter& wanted) {
    std::vector<FileHead> heads;
    int dirFd = -1;
    try {
        dirFd = root.open(rel, O_RDONLY | O_DIRECTORY, rel);
    } catch (const FileError&) {
        return heads;
    }
    DIR* dir = ::fdopendir(dirFd);
    if (!dir) {
        ::close(dirFd);
        return heads;
    }
    struct stat folder {};
    const bool folderKnown = ::fstat(dirFd, &folder) == 0;
    const AttributeKeeper keeper = keeperOf(dirFd);
    const bool folderHoldsAttrib =
        keeper != AttributeKeeper::Xattr || !folderKnown || holdsDosAttrib(dirFd);
    std::vector<std::uint8_t> head(headBytes); // read into one buffer, copied for a kept file
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        // Everything that can be decided on the name is decided before any call.
        if (name.empty() || name.front() == '.' || name.find('\\') != std::string_view::npos)
            continue;
        if (!skipPrefix.empty() && name.substr(0, skipPrefix.size()) == skipPrefix) continue;
        if (!matchesWildcard(wildcard, name)) continue;
        // Only regular files are opened: a device could act on being opened. A link is
        // looked through first, beneath the drive's root, and what its open reached is
        // checked again; one that leads out of the drive is left out.
        const bool plain = entry->d_type == DT_REG;
        struct stat st {};
        if (!plain && entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN) continue;
        // A regular entry is opened as it stands: never through a link, never waiting on a
        // FIFO, never taking a terminal. What could have taken its name since the folder was
        // read fails at the open or the read; only a device node would not, and putting one
        // there takes the right to make devices (and removable or FUSE disks are mounted
        // without devices). So the open file is not asked its type: that call per file was a
        // tenth of the listing's time.
        Fd fd;
        if (plain) {
            fd = Fd(::openat(dirFd, entry->d_name,
                             O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW));
        } else {
            try {
                fd = Fd(root.openRegular(joinRel(rel, std::string(name)), O_RDONLY,
                                         std::string(name), st));
            } catch (const FileError&) {
                continue;
            }
        }
        if (fd.get() < 0) continue;
        if (!readHeadAt(fd.get(), head)) continue;
        // The attributes only of a file the caller wants; a file on another file system
        // (reached through a link) is always asked.
        if (wanted && !wanted(head)) continue;
        if ((folderHoldsAttrib || (!plain && st.st_dev != folder.st_dev)) &&
            hiddenOrSystem(fd.get(), keeper))
            continue;
        heads.push_back({std::string(name), head});
    }
    ::closedir(dir);
    return heads;
}

} // namespace tavirel::posix
