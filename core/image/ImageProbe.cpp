/*
 * Finds where a FAT volume begins inside a disk image and works out its cluster layout, reading
 * just a few 512-byte sectors. probeImage recognises the container by its signatures and settles
 * the base offset. probeRaw then decides whether the sector at that offset is a volume boot sector
 * or a partition table, and describeVolume fills in the layout from the boot sector finally
 * chosen. The signature tests have to come before the raw fallback, which knows nothing of
 * containers. Formats that cannot be used leave through refuse, system failures through
 * throwErrno.
 */
#include "core/image/ImageProbe.h"

#include "core/FileError.h"
#include "core/image/ImageError.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tavirel {

namespace {

using Bytes = std::vector<unsigned char>;

// Neither this nor the other two readers checks bounds: `b` must reach at + 2 bytes here and at +
// 4 for the 32-bit ones. The callers pass 512-byte sectors, which Image::read returns at full
// length even from a short file.
std::uint32_t le16(const Bytes& b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8);
}
std::uint32_t le32(const Bytes& b, std::size_t at) {
    return le16(b, at) | (static_cast<std::uint32_t>(le16(b, at + 2)) << 16);
}
std::uint32_t be32(const Bytes& b, std::size_t at) {
    return (static_cast<std::uint32_t>(b[at]) << 24) |
           (static_cast<std::uint32_t>(b[at + 1]) << 16) |
           (static_cast<std::uint32_t>(b[at + 2]) << 8) | static_cast<std::uint32_t>(b[at + 3]);
}
bool startsWith(const Bytes& b, std::size_t at, const char* text) {
    const std::size_t n = std::strlen(text);
    return b.size() >= at + n && std::memcmp(b.data() + at, text, n) == 0;
}

// Owns the descriptor for the length of one probe; copying is deleted because two owners would
// close it twice.
class Image {
public:
    explicit Image(const std::string& host) : host_(host) {
        // O_NONBLOCK keeps the open from waiting on a FIFO, which the S_ISREG test below then
        // turns away.
        fd_ = ::open(host.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        if (fd_ < 0) throwErrno(host);
        struct stat st {};
        // The destructor does not run when a constructor throws, so each failure from here on
        // closes the descriptor itself. errno is kept across close, which may overwrite it before
        // throwErrno reads it.
        if (::fstat(fd_, &st) != 0) {
            const int err = errno;
            ::close(fd_);
            errno = err;
            throwErrno(host);
        }
        if (!S_ISREG(st.st_mode)) {
            ::close(fd_);
            throw FileError(ErrCode::DeviceUnavailable, host);
        }
        size_ = static_cast<std::uint64_t>(st.st_size);
    }
    ~Image() { ::close(fd_); }
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    std::uint64_t size() const { return size_; }
    // Bytes past the end read as zero, so a short file simply fails the checks.
    Bytes read(std::uint64_t offset, std::size_t n) const {
        Bytes out(n, 0);
        std::size_t done = 0;
        while (done < n) {
            const ssize_t r =
                ::pread(fd_, out.data() + done, n - done, static_cast<off_t>(offset + done));
            if (r < 0 && errno == EINTR) continue;
            if (r < 0) throwErrno(host_);
            if (r == 0) break;
            done += static_cast<std::size_t>(r);
        }
        return out;
    }

private:
    std::string host_;
    int fd_ = -1;
    std::uint64_t size_ = 0;
};

[[noreturn]] void refuse(const std::string& host, const std::string& why) {
    throw ImageError(ErrCode::DiskNotReady, host,
                     host + ": " + why +
                         "; a drive image must be a raw, fixed VHD or fixed VDI image with a FAT "
                         "file system");
}

// v & (v - 1) clears the lowest set bit: 8 & 7 is 0, but 6 & 5 is 4. Zero would pass that test, so
// it is excluded first.
bool isPowerOfTwo(std::uint32_t v) {
    return v != 0 && (v & (v - 1)) == 0;
}

// A FAT boot sector: a jump, a sane BIOS parameter block and the boot signature.
bool isFatBootSector(const Bytes& s) {
    if (s[0] != 0xEB && s[0] != 0xE9) return false;
    const std::uint32_t bps = le16(s, 11);
    return (bps == 512 || bps == 1024 || bps == 2048 || bps == 4096) && isPowerOfTwo(s[13]) &&
           le16(s, 14) >= 1 && (s[16] == 1 || s[16] == 2) && s[510] == 0x55 && s[511] == 0xAA;
}

// FAT12 and FAT16 keep the type text at offset 54; FAT32 has a longer parameter block, which moves
// it to 82.
bool hasFatLabel(const Bytes& s) {
    return startsWith(s, 54, "FAT") || startsWith(s, 82, "FAT");
}

void describeVolume(const Image& image, std::uint64_t offset, ImageVolume& volume) {
    const Bytes s = image.read(offset, 512);
    volume.offset = offset;
    volume.bytesPerSector = le16(s, 11);
    volume.sectorsPerCluster = s[13];
    const std::uint32_t reserved = le16(s, 14);
    const std::uint32_t fats = s[16];
    const std::uint32_t rootEntries = le16(s, 17);
    // FAT32 leaves the 16-bit count at 22 zero and keeps its sectors per FAT in the 32-bit field
    // at 36.
    const std::uint32_t fatSectors = le16(s, 22) ? le16(s, 22) : le32(s, 36);
    // Root entries take 32 bytes each, rounded up to whole sectors: 224 entries in 512-byte
    // sectors give 14. FAT32 has 0 entries here, which gives 0 sectors.
    const std::uint32_t rootSectors =
        (rootEntries * 32 + volume.bytesPerSector - 1) / volume.bytesPerSector;
    // Cluster 2 follows the reserved sectors, the FATs and the fixed root folder. With 1 reserved
    // sector, 2 FATs of 9 and 14 root sectors that is sector 33, so 16896 bytes past `offset`.
    // bytesPerSector must not be zero, which isFatBootSector has ensured before this is called.
    volume.dataOffset =
        offset + std::uint64_t{reserved + fats * fatSectors + rootSectors} * volume.bytesPerSector;
}

constexpr std::array<unsigned char, 6> kFatTypes{0x01, 0x04, 0x06, 0x0B, 0x0C, 0x0E};

// The raw disk or volume that starts at `base`.
ImageVolume probeRaw(const Image& image, const std::string& host, std::uint64_t base,
                     std::string container) {
    const Bytes first = image.read(base, 512);
    ImageVolume volume;
    // Tested first because an NTFS boot sector also carries the 55 AA signature and would
    // otherwise be read as a partition table.
    if (startsWith(first, 3, "NTFS    ")) refuse(host, "an NTFS volume cannot be used");
    const bool tableSigned = first[510] == 0x55 && first[511] == 0xAA;
    // A volume boot sector with a FAT label is a floppy or partition image, even though the
    // bytes where an MBR keeps its table are then boot code.
    if (isFatBootSector(first) && (hasFatLabel(first) || !tableSigned || first[446] > 0x80)) {
        volume.description = (container.empty() ? "floppy or volume image" : container) +
                             ", FAT volume without a partition table";
        describeVolume(image, base, volume);
        return volume;
    }
    if (!tableSigned) refuse(host, "no FAT file system or partition table was found");
    int chosen = -1;
    bool sawNtfs = false;
    for (int i = 0; i < 4; ++i) {
        // The four table entries are 16 bytes each from offset 446: the active flag at +0, the
        // type at +4 and the first sector at +8. An entry that starts at sector 0 is skipped as
        // empty.
        const std::size_t at = 446 + 16 * static_cast<std::size_t>(i);
        const unsigned char type = first[at + 4];
        if (type == 0x07) sawNtfs = true;
        bool fat = false;
        for (const unsigned char t : kFatTypes) fat = fat || t == type;
        if (!fat || le32(first, at + 8) == 0) continue;
        // The active FAT partition is the one Windows 95 starts from; without one, the first.
        if (chosen < 0 || first[at] == 0x80) {
            // An active entry replaces an inactive choice but not an active one. If entries 0, 2
            // and 3 are FAT and 2 and 3 are active, `chosen` goes from -1 to 0 to 2 and stays
            // there.
            if (chosen < 0 || first[446 + 16 * static_cast<std::size_t>(chosen)] != 0x80)
                chosen = i;
        }
    }
    if (chosen < 0)
        refuse(host, sawNtfs ? "its partition table holds an NTFS partition and no FAT partition"
                             : "its partition table holds no FAT partition");
    const std::size_t at = 446 + 16 * static_cast<std::size_t>(chosen);
    // The table counts in 512-byte sectors from the start of the disk, so `base` is added for a
    // disk inside a container: sector 63 lies at base + 32256. The sum is done in 64 bits because
    // partitions may start beyond 4 GiB.
    const std::uint64_t start = base + std::uint64_t{le32(first, at + 8)} * 512;
    const Bytes boot = image.read(start, 512);
    if (startsWith(boot, 3, "NTFS    ")) refuse(host, "its FAT-typed partition holds NTFS");
    if (!isFatBootSector(boot)) refuse(host, "its FAT partition holds no FAT file system");
    char type[8];
    std::snprintf(type, sizeof type, "%02X", first[at + 4]);
    volume.description = (container.empty() ? "raw image" : container) + ", MBR partition " +
                         std::to_string(chosen + 1) + " (type " + type + ")";
    describeVolume(image, start, volume);
    return volume;
}

} // namespace

ImageVolume probeImage(const std::string& host) {
    const Image image(host);
    const Bytes head = image.read(0, 512);
    if (startsWith(head, 0, "QFI\xfb")) refuse(host, "a qcow2 image cannot be used");
    if (startsWith(head, 0, "KDMV") || startsWith(head, 0, "# Disk DescriptorFile"))
        refuse(host, "a VMDK image cannot be used");
    // A dynamic VHD carries a copy of its footer in the first sector; a fixed one has it only at
    // the end, where it is looked for below.
    if (startsWith(head, 0, "conectix")) refuse(host, "a dynamic VHD image cannot be used");
    if (be32(head, 64) == 0x7F10DABE || le32(head, 64) == 0xBEDA107F) {
        // VirtualBox: type 1 allocates blocks as they are written, type 2 is one flat block.
        const std::uint32_t type = le32(head, 76);
        if (type != 2) refuse(host, "a dynamic VDI image cannot be used");
        // The field at 344 is the file offset of the disk's first byte, so everything in the flat
        // block is found relative to it.
        return probeRaw(image, host, le32(head, 344), "fixed VDI");
    }
    // With at least two sectors the footer is never the sector already read as `head`, and size -
    // 512 cannot wrap below zero.
    if (image.size() >= 1024) {
        const Bytes footer = image.read(image.size() - 512, 512);
        if (startsWith(footer, 0, "conectix")) {
            const std::uint32_t type = be32(footer, 60);
            if (type != 2) refuse(host, "a dynamic or differencing VHD image cannot be used");
            // The disk data of a fixed VHD starts at byte 0 and the footer merely follows it, so
            // the base stays 0.
            return probeRaw(image, host, 0, "fixed VHD");
        }
    }
    return probeRaw(image, host, 0, "");
}

} // namespace tavirel
