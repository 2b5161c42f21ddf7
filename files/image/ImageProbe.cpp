/*
 * Finds the byte range of an image file that holds its FAT volume, reading one 512-byte sector at
 * a time and writing nothing. probeImage works out where the container's data begins and how long
 * it is, after checking what the VDI header or VHD footer claims against the file's real size. It
 * passes that range to probeRaw, which accepts a bare FAT volume at its start or picks a partition
 * from the MBR. Offsets in the partition table count from the start of that range, while the
 * returned ImageVolume counts from the start of the file.
 */
#include "files/image/ImageProbe.h"

#include "files/FileError.h"
#include "files/Wording.h"
#include "files/image/DiskFormat.h"
#include "files/image/VhdDisk.h"
#include "files/image/VirtualDisk.h"

#include <array>
#include <cstring>
#include <vector>

namespace tavirel {

namespace {

using Bytes = std::vector<unsigned char>;

// clang-format off
// Why an image cannot be a drive; %1 is the image file.
const char* const kNotOpened = TAVIREL_TEXT("core",
    "%1: %2 のイメージは、そのコンテナーを通してでなければ読めません。");
const char* const kFooterChecksum = TAVIREL_TEXT("core",
    "%1: VHD のフッターのチェックサムが合いません（%2 と書かれていますが、計算すると %3 です）。"
    "イメージが壊れています。");
const char* const kNtfs = TAVIREL_TEXT("core",
    "%1: NTFS のボリュームは使えません。FAT ファイルシステムのイメージだけがドライブになります。");
const char* const kNothing = TAVIREL_TEXT("core",
    "%1: FAT ファイルシステムもパーティションテーブルも見つかりません。ドライブにできるのは "
    "FAT ファイルシステムの入ったディスクイメージ（raw、VHD、VDI、qcow2、VMDK、VHDX）です。");
const char* const kOnlyNtfs = TAVIREL_TEXT("core",
    "%1: パーティションテーブルには NTFS のパーティションがあるだけで、FAT のパーティションが"
    "ありません。");
const char* const kNoFatPartition = TAVIREL_TEXT("core",
    "%1: パーティションテーブルに FAT のパーティションがありません。");
const char* const kFatTypedNtfs = TAVIREL_TEXT("core",
    "%1: FAT 型のパーティションに NTFS が入っています。");
const char* const kNoFatInPartition = TAVIREL_TEXT("core",
    "%1: FAT のパーティションに FAT ファイルシステムがありません。");
const char* const kPartitionPastEnd = TAVIREL_TEXT("core",
    "%1: パーティション %2 は %3 バイト目まであるはずですが、イメージには %4 バイトしかありません。"
    "イメージが壊れているか、途中で切れています。");
const char* const kContainerShort = TAVIREL_TEXT("core",
    "%1: ヘッダーによればディスクは %2 バイトですが、イメージには %3 バイトしかありません。"
    "イメージが壊れているか、途中で切れています。");
// clang-format on

std::uint32_t le16(const Bytes& b, std::size_t at) {
    // Built byte by byte, so the host's byte order does not matter: 00 02 gives 0x0200, 512. The
    // caller makes sure that at + 1 lies inside the buffer.
    return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8);
}
std::uint32_t le32(const Bytes& b, std::size_t at) {
    return le16(b, at) | (static_cast<std::uint32_t>(le16(b, at + 2)) << 16);
}
std::uint64_t le64(const Bytes& b, std::size_t at) {
    return le32(b, at) | (static_cast<std::uint64_t>(le32(b, at + 4)) << 32);
}
std::uint32_t be32(const Bytes& b, std::size_t at) {
    return (static_cast<std::uint32_t>(b[at]) << 24) |
           (static_cast<std::uint32_t>(b[at + 1]) << 16) |
           (static_cast<std::uint32_t>(b[at + 2]) << 8) | static_cast<std::uint32_t>(b[at + 3]);
}
std::uint64_t be64(const Bytes& b, std::size_t at) {
    return (static_cast<std::uint64_t>(be32(b, at)) << 32) | be32(b, at + 4);
}
bool startsWith(const Bytes& b, std::size_t at, const char* text) {
    const std::size_t n = std::strlen(text);
    return b.size() >= at + n && std::memcmp(b.data() + at, text, n) == 0;
}

// Bytes past the end read as zero, so a short file simply fails the checks.
Bytes readAt(fat::Storage& file, std::uint64_t offset, std::size_t n) {
    Bytes out(n, 0);
    // Must come before the subtraction below, which is unsigned and would wrap for an offset past
    // the end.
    if (offset >= file.size()) return out;
    // The minimum is taken in 64 bits and narrowed afterwards; it is at most n, so the cast loses
    // nothing.
    const auto available =
        static_cast<std::size_t>(std::min<std::uint64_t>(n, file.size() - offset));
    file.read(offset, out.data(), available);
    return out;
}

[[noreturn]] void refuse(const std::string& name, const char* cause,
                         std::vector<std::string> more = {}) {
    std::vector<std::string> args{name};
    // The name is already %1, so the first entry of `more` fills %2.
    args.insert(args.end(), more.begin(), more.end());
    throw FileError(ErrCode::DiskNotReady, name, cause, std::move(args));
}

bool isPowerOfTwo(std::uint32_t v) {
    // v & (v - 1) clears the lowest set bit: 8 & 7 is 0, but 6 & 5 leaves 4. Zero has no bit to
    // clear and needs its own test.
    return v != 0 && (v & (v - 1)) == 0;
}

// A FAT boot sector: a jump, a sane BIOS parameter block and the boot signature.
bool isFatBootSector(const Bytes& s) {
    // Expects a full 512-byte sector, as readAt returns even for a short file.
    if (s[0] != 0xEB && s[0] != 0xE9) return false;
    const std::uint32_t bps = le16(s, 11);
    return (bps == 512 || bps == 1024 || bps == 2048 || bps == 4096) && isPowerOfTwo(s[13]) &&
           le16(s, 14) >= 1 && (s[16] == 1 || s[16] == 2) && s[510] == 0x55 && s[511] == 0xAA;
}

bool hasFatLabel(const Bytes& s) {
    // FAT12 and FAT16 keep the type text at 54, FAT32 at 82, after its longer parameter block.
    return startsWith(s, 54, "FAT") || startsWith(s, 82, "FAT");
}

// The table's type byte decides alone: a partition of another type is passed over without a look
// at its boot sector.
constexpr std::array<unsigned char, 6> kFatTypes{0x01, 0x04, 0x06, 0x0B, 0x0C, 0x0E};

// The raw disk or volume in the container's data, `length` bytes from `base`.
ImageVolume probeRaw(fat::Storage& file, const std::string& name, std::uint64_t base,
                     std::uint64_t length, std::string container) {
    const Bytes first = readAt(file, base, 512);
    ImageVolume volume;
    // Tested before the table, because an NTFS boot sector ends in 55 AA too and would be taken
    // for an MBR.
    if (startsWith(first, 3, "NTFS    ")) refuse(name, kNtfs);
    const bool tableSigned = first[510] == 0x55 && first[511] == 0xAA;
    // A volume boot sector with a FAT label is a floppy or partition image, even though the
    // bytes where an MBR keeps its table are then boot code.
    if (isFatBootSector(first) && (hasFatLabel(first) || !tableSigned || first[446] > 0x80)) {
        // A volume without a label also gets here when byte 446 is above 0x80: a partition entry
        // starts with 0x00 or 0x80, so that byte cannot belong to a table.
        volume.description = (container.empty() ? "floppy or volume image" : container) +
                             ", FAT volume without a partition table";
        volume.offset = base;
        volume.length = length;
        return volume;
    }
    if (!tableSigned) refuse(name, kNothing);
    int chosen = -1;
    bool sawNtfs = false;
    for (int i = 0; i < 4; ++i) {
        // Entries are 16 bytes long: the third (i = 2) starts at 478. Within one, the type is at
        // 4, the first sector at 8 and the sector count at 12.
        const std::size_t at = 446 + 16 * static_cast<std::size_t>(i);
        const unsigned char type = first[at + 4];
        if (type == 0x07) sawNtfs = true;
        bool fat = false;
        for (const unsigned char t : kFatTypes) fat = fat || t == type;
        if (!fat || le32(first, at + 8) == 0 || le32(first, at + 12) == 0) continue;
        // The active FAT partition is the one Windows 95 starts from; without one, the first.
        if (chosen < 0 || first[at] == 0x80) {
            // The first active entry stays chosen. With FAT entries 0 (inactive), 2 and 3 (both
            // active), 0 is taken, 2 replaces it, and 3 changes nothing.
            if (chosen < 0 || first[446 + 16 * static_cast<std::size_t>(chosen)] != 0x80)
                chosen = i;
        }
    }
    if (chosen < 0) refuse(name, sawNtfs ? kOnlyNtfs : kNoFatPartition);
    const std::size_t at = 446 + 16 * static_cast<std::size_t>(chosen);
    // Widened before multiplying: sector 8388608 times 512 is already 4 GiB, one more than 32 bits
    // hold.
    const std::uint64_t start = std::uint64_t{le32(first, at + 8)} * 512;
    const std::uint64_t size = std::uint64_t{le32(first, at + 12)} * 512;
    // Both values stay below 2^41, so the sum cannot overflow.
    if (start + size > length)
        refuse(name, kPartitionPastEnd,
               {std::to_string(chosen + 1), std::to_string(start + size), std::to_string(length)});
    const Bytes boot = readAt(file, base + start, 512);
    if (startsWith(boot, 3, "NTFS    ")) refuse(name, kFatTypedNtfs);
    if (!isFatBootSector(boot)) refuse(name, kNoFatInPartition);
    char type[8];
    std::snprintf(type, sizeof type, "%02X", first[at + 4]);
    volume.description = (container.empty() ? "raw image" : container) + ", MBR partition " +
                         std::to_string(chosen + 1) + " (type " + type + ")";
    volume.offset = base + start;
    volume.length = size;
    return volume;
}

} // namespace

ImageVolume probeImage(fat::Storage& file, const std::string& name) {
    // The disk inside a container, as its map or QEMU gives it: a raw disk with the
    // container's name.
    if (const auto* disk = dynamic_cast<const VirtualDisk*>(&file))
        return probeRaw(file, name, 0, file.size(), diskFormatName(disk->format()));
    const std::uint64_t size = file.size();
    const DiskFormat format = diskFormatOf(file);
    switch (format) {
    case DiskFormat::Raw:
        return probeRaw(file, name, 0, size, "");
    case DiskFormat::FixedVdi: {
        const Bytes head = readAt(file, 0, 512);
        const std::uint64_t data = le32(head, 344);
        const std::uint64_t disk = le64(head, 368);
        // A data offset at or past the end gives 0 instead of wrapping, so any size the header
        // claims is then refused.
        const std::uint64_t held = data < size ? size - data : 0;
        if (disk > held)
            refuse(name, kContainerShort, {std::to_string(disk), std::to_string(held)});
        // A size of 0 in the header means that everything after the data offset is taken.
        return probeRaw(file, name, data, disk ? disk : held, "fixed VDI");
    }
    case DiskFormat::FixedVhd: {
        const Bytes footer = readAt(file, size - 512, 512);
        // 64 is the offset of the stored sum, big-endian like the footer's other numbers. It is
        // compared before the size at 48 is believed.
        const std::uint32_t sum = vhdChecksum(footer.data(), 512, 64);
        if (be32(footer, 64) != sum) {
            char written[16], computed[16];
            std::snprintf(written, sizeof written, "%08X", be32(footer, 64));
            std::snprintf(computed, sizeof computed, "%08X", sum);
            refuse(name, kFooterChecksum, {written, computed});
        }
        // The data lies before the footer; its size is the footer's current size.
        const std::uint64_t disk = be64(footer, 48);
        // The footer is not disk data: a file of 1049088 bytes holds 1048576.
        const std::uint64_t held = size - 512;
        if (disk > held)
            refuse(name, kContainerShort, {std::to_string(disk), std::to_string(held)});
        return probeRaw(file, name, 0, disk ? disk : held, "fixed VHD");
    }
    default:
        // The drive lays these containers under the volume before it probes (openDisk).
        throw FileError(ErrCode::Internal, name, kNotOpened, {name, diskFormatName(format)});
    }
}

} // namespace tavirel
