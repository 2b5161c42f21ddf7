/*
 * Reads and clears the DOS attributes of host files, wherever the file system keeps them. keeperOf
 * picks the place from the file system type; storedDosAttributes asks there first and falls back
 * to the extended attribute. dosAttributes adds what the mode bits and a leading dot say, and
 * clearDosAttributes resets the stored places and the write permission.
 */
#include "core/posix/DosAttributes.h"

#include "core/FileError.h"
#include "core/FileServices.h"
#include "core/posix/Descriptors.h"
#include "core/posix/FatAttributes.h"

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

unsigned dosAttribBits(const std::string& host) {
    // One byte is held back so that the zeroed array always ends the text for strtoul. A missing
    // value or one longer than 63 bytes makes getxattr return -1, which the next test turns into
    // no attributes.
    std::array<char, 64> value{};
    const ssize_t n = ::getxattr(host.c_str(), kDosAttrib, value.data(), value.size() - 1);
    if (n <= 2 || value[0] != '0' || (value[1] != 'x' && value[1] != 'X')) return 0;
    return static_cast<unsigned>(std::strtoul(value.data() + 2, nullptr, 16));
}

// Read-only and directory are left out because dosAttributes takes them from the file's mode, not
// from a stored value.
constexpr unsigned kStored = Attr::Hidden | Attr::System | Attr::Archive;

} // namespace

AttributeKeeper keeperOf(const std::string& host) {
    struct statfs fs {};
    // A failed statfs counts as Xattr, the fallback for every unrecognised file system.
    if (::statfs(host.c_str(), &fs) != 0) return AttributeKeeper::Xattr;
    if (fs.f_type == kMsdosMagic) return AttributeKeeper::Fat;
    if (fs.f_type == kFuseMagic) return AttributeKeeper::Fuse;
    return AttributeKeeper::Xattr;
}

unsigned storedDosAttributes(const std::string& host, AttributeKeeper keeper) {
    if (keeper == AttributeKeeper::Fat) {
        // Only regular files and folders are opened, and never to wait on them.
        Fd fd(::open(host.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW));
        if (fd.get() >= 0)
            if (const auto bits = readFatAttributes(fd.get())) return *bits & kStored;
    } else if (keeper == AttributeKeeper::Fuse) {
        if (const auto bits = readNtfsAttributes(host)) return *bits & kStored;
    }
    // Also reached when the FAT or NTFS attributes could not be read, for instance on a link,
    // which O_NOFOLLOW refuses to open.
    return dosAttribBits(host) & kStored;
}

bool isHiddenOrSystem(const std::string& host, const std::string& name, AttributeKeeper keeper) {
    if (!name.empty() && name.front() == '.') return true;
    return (storedDosAttributes(host, keeper) & (Attr::Hidden | Attr::System)) != 0;
}

unsigned dosAttributes(const std::string& host, const struct stat& st) {
    unsigned attributes = storedDosAttributes(host, keeperOf(host));
    if (!(st.st_mode & S_IWUSR)) attributes |= Attr::ReadOnly;
    if (baseOf(host).front() == '.') attributes |= Attr::Hidden;
    if (S_ISDIR(st.st_mode)) attributes |= Attr::Directory;
    return attributes;
}

void clearDosAttributes(const std::string& host, const struct stat& st, const std::string& dos) {
    // Goes first because removing a user attribute needs write permission on the file. The mask
    // 07777 keeps the other permission bits and drops the file type.
    if (!(st.st_mode & S_IWUSR) && ::chmod(host.c_str(), (st.st_mode & 07777) | S_IWUSR) != 0)
        throwErrno(dos);
    const AttributeKeeper keeper = keeperOf(host);
    if (keeper == AttributeKeeper::Fat) {
        Fd fd(::open(host.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW));
        // Writes only where reading worked, so a file system that does not offer these attributes
        // is no failure.
        if (fd.get() >= 0 && readFatAttributes(fd.get()) && !writeFatAttributes(fd.get(), 0))
            throwErrno(dos);
    } else if (keeper == AttributeKeeper::Fuse && readNtfsAttributes(host) &&
               !writeNtfsAttributes(host, 0)) {
        throwErrno(dos);
    }
    // ENODATA means there was nothing to remove and ENOTSUP that the file system keeps no such
    // attributes; either way the file is already clear.
    if (::removexattr(host.c_str(), kDosAttrib) != 0 && errno != ENODATA && errno != ENOTSUP)
        throwErrno(dos);
}

} // namespace tavirel::posix
