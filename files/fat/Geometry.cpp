/*
 * Turns a volume's first 512 bytes into a Geometry, throwing a DiskNotReady FileError at the first
 * field that does not fit. The order of the checks matters: sector and cluster sizes come first
 * because later steps divide by them, and the cluster count must be stored before the FAT size and
 * the FAT32 root cluster can be tested against it. FSInfo and the label are optional, so their
 * absence leaves defaults instead of failing. Nothing is written to the volume.
 */
#include "files/fat/Geometry.h"

#include "files/FileError.h"
#include "files/Wording.h"
#include "files/fat/Bytes.h"

#include <vector>

namespace tavirel::fat {

namespace {

// Never returns, so code after a failed check can rely on the field being in range.
[[noreturn]] void badField(const std::string& name, const std::string& what) {
    throw FileError(ErrCode::DiskNotReady, name,
                    TAVIREL_TEXT("core", "%1: FAT のブートセクタが正しくありません（%2）。"
                                         "ディスクを検査してください。"),
                    {name, what});
}

// v & (v - 1) clears the lowest set bit: 8 & 7 is 0, but 6 & 5 is 4. Zero would pass that test,
// hence the separate check.
bool isPowerOfTwo(std::uint32_t v) {
    return v != 0 && (v & (v - 1)) == 0;
}

// The field is 11 bytes with no terminator. Padding goes first, so that a padded "NO NAME"
// compares equal.
std::string trimmedLabel(const std::uint8_t* at) {
    std::string label(reinterpret_cast<const char*>(at), 11);
    while (!label.empty() && (label.back() == ' ' || label.back() == '\0')) label.pop_back();
    return label == "NO NAME" ? std::string() : label;
}

// Reads up to byte 511, so `f` must hold at least 512 bytes; the smallest accepted sector size
// guarantees that.
bool isFsInfo(const std::vector<std::uint8_t>& f) {
    return le32(f.data()) == 0x41615252 && le32(f.data() + 484) == 0x61417272 &&
           le32(f.data() + 508) == 0xAA550000;
}

} // namespace

Geometry readGeometry(Storage& volume, const std::string& name) {
    if (volume.size() < 512) badField(name, "shorter than one sector");
    std::vector<std::uint8_t> s(512);
    volume.read(0, s.data(), s.size());
    if ((s[0] != 0xEB && s[0] != 0xE9) || s[510] != 0x55 || s[511] != 0xAA)
        badField(name, "no boot sector signature");
    Geometry g;
    g.bytesPerSector = le16(s.data() + 11);
    if (g.bytesPerSector != 512 && g.bytesPerSector != 1024 && g.bytesPerSector != 2048 &&
        g.bytesPerSector != 4096)
        badField(name, "bytes per sector " + std::to_string(g.bytesPerSector));
    g.sectorsPerCluster = s[13];
    // 16 sectors of 4096 bytes make exactly 65536 and pass; 32 of them are refused.
    if (!isPowerOfTwo(g.sectorsPerCluster) || g.clusterBytes() > 65536)
        badField(name, "sectors per cluster " + std::to_string(g.sectorsPerCluster));
    g.reservedSectors = le16(s.data() + 14);
    if (g.reservedSectors < 1) badField(name, "no reserved sector");
    g.fatCount = s[16];
    if (g.fatCount < 1 || g.fatCount > 2) badField(name, "FAT count " + std::to_string(g.fatCount));
    g.rootEntries = le16(s.data() + 17);
    const std::uint32_t total16 = le16(s.data() + 19);
    const std::uint32_t fat16Size = le16(s.data() + 22);
    const std::uint32_t total32 = le32(s.data() + 32);
    // The 16-bit count wins when it is nonzero; the 32-bit one is only the fallback.
    g.totalSectors = total16 ? total16 : total32;
    if (g.totalSectors == 0) badField(name, "no sector count");
    // A zero 16-bit FAT size selects the FAT32 layout; the cluster count later only separates
    // FAT12 from FAT16.
    const bool fat32 = fat16Size == 0;
    g.fatSectors = fat32 ? le32(s.data() + 36) : fat16Size;
    if (g.fatSectors == 0) badField(name, "FAT size 0");
    if (fat32 && g.rootEntries != 0) badField(name, "FAT32 with a fixed root folder");
    if (!fat32 && g.rootEntries == 0) badField(name, "no root folder entries");
    // The root folder must fill whole sectors, or the division giving dataStart would round down.
    // 512 entries take 16384 bytes, 32 sectors of 512.
    if ((std::uint64_t{g.rootEntries} * 32) % g.bytesPerSector != 0)
        badField(name, "root folder entries " + std::to_string(g.rootEntries));

    // The volume must lie inside its window: anything beyond would be another partition, a
    // VHD footer, or bytes the file does not have.
    const std::uint64_t claimed = g.totalSectors * g.bytesPerSector;
    if (claimed > volume.size())
        throw FileError(
            ErrCode::DiskNotReady, name,
            TAVIREL_TEXT("core",
                         "%1: FAT ボリュームは %2 バイトあるはずですが、入れ物には %3 バイトしか"
                         "ありません。イメージが壊れているか、途中で切れています。"),
            {name, std::to_string(claimed), std::to_string(volume.size())});

    const std::uint64_t dataStart =
        g.dataOffset() / g.bytesPerSector; // reserved, FATs and the fixed root
    // Must precede the unsigned subtraction below, which would otherwise wrap.
    if (dataStart >= g.totalSectors) badField(name, "no room for data");
    // Sectors left over at the end that do not fill a cluster are not counted.
    const std::uint64_t clusters = (g.totalSectors - dataStart) / g.sectorsPerCluster;
    if (clusters < 1) badField(name, "no data cluster");
    if (fat32) {
        g.fatBits = 32;
        // Keeps the highest cluster number, clusters + 1, below the FAT32 bad-cluster mark
        // 0x0FFFFFF7.
        if (clusters > 0x0FFFFFF5) badField(name, "too many clusters");
    } else {
        // 4084 clusters are still FAT12, 4085 already FAT16.
        g.fatBits = clusters < 4085 ? 12 : 16;
        if (clusters >= 65525) badField(name, "too many clusters for FAT16");
    }
    g.clusterCount = static_cast<std::uint32_t>(clusters);
    // The FAT must have an entry for every cluster.
    const std::uint64_t entries = g.fatBytes() * 8 / static_cast<std::uint64_t>(g.fatBits);
    // Entries 0 and 1 belong to no cluster, hence the 2. One 512-byte FAT12 sector holds 4096 / 12
    // = 341 entries, enough for 339 clusters.
    if (entries < std::uint64_t{g.clusterCount} + 2)
        badField(name, "FAT too small for " + std::to_string(g.clusterCount) + " clusters");

    if (fat32) {
        const std::uint32_t flags = le16(s.data() + 40);
        // With mirroring off, one copy is the FAT; every write still goes to both.
        g.activeFat = (flags & 0x80) ? (flags & 0x0F) : 0;
        if (g.activeFat >= g.fatCount) badField(name, "active FAT " + std::to_string(g.activeFat));
        if (le16(s.data() + 42) != 0) badField(name, "FAT32 version");
        g.rootCluster = le32(s.data() + 44);
        if (!g.validCluster(g.rootCluster))
            badField(name, "root cluster " + std::to_string(g.rootCluster));
        const std::uint32_t info = le16(s.data() + 48);
        if (info >= 1 && info < g.reservedSectors) {
            std::vector<std::uint8_t> f(g.bytesPerSector);
            volume.read(std::uint64_t{info} * g.bytesPerSector, f.data(), f.size());
            // An FSInfo sector without its signatures is left alone.
            if (isFsInfo(f)) g.fsInfoSector = info;
            // The backup boot sectors hold a copy of it at the same place, kept equal.
            const std::uint32_t backup = le16(s.data() + 50);
            // With info 1 and backup 6 the copy is looked for in sector 7, which must still be
            // reserved.
            if (g.fsInfoSector != 0 && backup >= 1 && backup != 0xFFFF &&
                backup + info < g.reservedSectors) {
                volume.read(std::uint64_t{backup + info} * g.bytesPerSector, f.data(), f.size());
                if (isFsInfo(f)) g.fsInfoBackup = backup + info;
            }
        }
        if (s[66] == 0x28 || s[66] == 0x29) g.bootLabel = trimmedLabel(s.data() + 71);
    } else if (s[38] == 0x28 || s[38] == 0x29) {
        g.bootLabel = trimmedLabel(s.data() + 43);
    }
    return g;
}

} // namespace tavirel::fat
