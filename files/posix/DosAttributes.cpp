/*
 * Reads and clears the DOS attributes of a host file wherever its file system keeps them.
 * keeperOf() picks the place from the file system's type, and the extended attribute serves when
 * the FAT or NTFS way gives no answer. Read-only, directory and dot-name hiding are not read from
 * there but worked out from the mode and the name.
 */
#include "files/posix/DosAttributes.h"

#include "files/FileError.h"
#include "files/FileServices.h"
#include "files/posix/Descriptors.h"
#include "files/posix/DriveRoot.h"
#include "files/posix/FatAttributes.h"

#include <array>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/statfs.h>
#include <sys/xattr.h>

namespace tavirel::posix {

namespace {

// Samba and Wine keep the DOS attributes of a file in this extended attribute, as "0x..." text.
constexpr const char* kDosAttrib = "user.DOSATTRIB";
constexpr long kMsdosMagic = 0x4d44;    // vfat and msdos
constexpr long kFuseMagic = 0x65735546; // ntfs-3g among others

// The last byte of the buffer is never filled, so the text ends in a zero for strtoul(). "0x22"
// gives 0x22; a missing attribute, a bare "0x" or a value too long for the buffer gives 0.
unsigned dosAttribBits(const std::string& file) {
    std::array<char, 64> value{};
    const ssize_t n = ::getxattr(file.c_str(), kDosAttrib, value.data(), value.size() - 1);
    if (n <= 2 || value[0] != '0' || (value[1] != 'x' && value[1] != 'X')) return 0;
    return static_cast<unsigned>(std::strtoul(value.data() + 2, nullptr, 16));
}

// The FAT driver answers only on a file opened for real. The descriptor's own file is opened
// again through its /proc name, which resolves nothing; only files and folders are opened.
Fd openedForIoctl(int fd, const struct stat& st) {
    if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) return Fd();
    return Fd(::open(fdPath(fd).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
}

// Masks what is read, so a stored read-only bit has no say.
constexpr unsigned kStored = Attr::Hidden | Attr::System | Attr::Archive;

} // namespace

AttributeKeeper keeperOf(int fd) {
    struct statfs fs {};
    // Without an answer the extended attribute is tried, which gives 0 where there is none.
    if (::fstatfs(fd, &fs) != 0) return AttributeKeeper::Xattr;
    if (fs.f_type == kMsdosMagic) return AttributeKeeper::Fat;
    if (fs.f_type == kFuseMagic) return AttributeKeeper::Fuse;
    return AttributeKeeper::Xattr;
}

unsigned storedDosAttributes(int fd, const struct stat& st, AttributeKeeper keeper) {
    const std::string file = fdPath(fd);
    if (keeper == AttributeKeeper::Fat) {
        const Fd opened = openedForIoctl(fd, st);
        if (opened.get() >= 0)
            if (const auto bits = readFatAttributes(opened.get())) return *bits & kStored;
    } else if (keeper == AttributeKeeper::Fuse) {
        // An answer of no bits set is still an answer and ends the search.
        if (const auto bits = readNtfsAttributes(file)) return *bits & kStored;
    }
    return dosAttribBits(file) & kStored;
}

bool isHiddenOrSystem(int fd, const struct stat& st, const std::string& name,
                      AttributeKeeper keeper) {
    // Decided by the name alone, without a look at the file.
    if (!name.empty() && name.front() == '.') return true;
    return (storedDosAttributes(fd, st, keeper) & (Attr::Hidden | Attr::System)) != 0;
}

unsigned dosAttributes(int fd, const std::string& name, const struct stat& st) {
    unsigned attributes = storedDosAttributes(fd, st, keeperOf(fd));
    if (!(st.st_mode & S_IWUSR)) attributes |= Attr::ReadOnly;
    if (!name.empty() && name.front() == '.') attributes |= Attr::Hidden;
    if (S_ISDIR(st.st_mode)) attributes |= Attr::Directory;
    return attributes;
}

void clearDosAttributes(int fd, const struct stat& st, const std::string& dos) {
    const std::string file = fdPath(fd);
    // Write permission comes first, since removing a user attribute needs it. The mask drops the
    // file type from the mode: 0444 becomes 0644.
    if (!(st.st_mode & S_IWUSR) && ::chmod(file.c_str(), (st.st_mode & 07777) | S_IWUSR) != 0)
        throwErrno(dos);
    const AttributeKeeper keeper = keeperOf(fd);
    if (keeper == AttributeKeeper::Fat) {
        const Fd opened = openedForIoctl(fd, st);
        // Written only where the attributes can be read, so a file system that has none is not a
        // failure.
        if (opened.get() >= 0 && readFatAttributes(opened.get()) &&
            !writeFatAttributes(opened.get(), 0))
            throwErrno(dos);
    } else if (keeper == AttributeKeeper::Fuse && readNtfsAttributes(file) &&
               !writeNtfsAttributes(file, 0)) {
        throwErrno(dos);
    }
    // Removed whoever the keeper is, as reading may fall back to it. ENODATA and ENOTSUP mean
    // there was nothing to remove.
    if (::removexattr(file.c_str(), kDosAttrib) != 0 && errno != ENODATA && errno != ENOTSUP)
        throwErrno(dos);
}

} // namespace tavirel::posix
