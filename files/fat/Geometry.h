#pragma once

#include "files/fat/Storage.h"

#include <cstdint>
#include <string>

namespace tavirel::fat {

// Where everything of a FAT volume lies, from its boot sector, every field checked against
// the window that holds the volume. Offsets are from the start of the volume.
struct Geometry {
    int fatBits = 0; // 12, 16 or 32
    std::uint32_t bytesPerSector = 0;
    std::uint32_t sectorsPerCluster = 0;
    std::uint32_t reservedSectors = 0;
    std::uint32_t fatCount = 0;
    std::uint32_t fatSectors = 0;  // of one copy
    std::uint32_t rootEntries = 0; // FAT12 and FAT16: the fixed root folder's entries
    std::uint64_t totalSectors = 0;
    std::uint32_t clusterCount = 0; // data clusters: numbers 2 .. clusterCount + 1
    std::uint32_t rootCluster = 0;  // FAT32: the root folder's first cluster
    std::uint32_t fsInfoSector = 0; // FAT32: 0 when the volume has no usable FSInfo
    std::uint32_t fsInfoBackup = 0; // FAT32: the backup boot sectors' FSInfo, 0 for none
    std::uint32_t activeFat = 0;    // the copy that is read
    std::string bootLabel;          // the boot sector's label, empty for "NO NAME"

    std::uint32_t clusterBytes() const { return bytesPerSector * sectorsPerCluster; }
    std::uint64_t fatOffset(std::uint32_t copy) const {
        return (std::uint64_t{reservedSectors} + std::uint64_t{copy} * fatSectors) * bytesPerSector;
    }
    std::uint64_t fatBytes() const { return std::uint64_t{fatSectors} * bytesPerSector; }
    std::uint64_t rootOffset() const { return fatOffset(fatCount); }
    std::uint64_t dataOffset() const { return rootOffset() + std::uint64_t{rootEntries} * 32; }
    std::uint64_t clusterOffset(std::uint32_t cluster) const {
        return dataOffset() + std::uint64_t{cluster - 2} * clusterBytes();
    }
    bool validCluster(std::uint32_t cluster) const {
        return cluster >= 2 && cluster - 2 < clusterCount;
    }
};

// Reads and checks the boot sector at the start of `volume`. A volume that cannot be used
// safely (a field out of range, a FAT too small for its clusters, more sectors than the
// window holds) fails with 71 and a cause naming `name` and what is wrong.
Geometry readGeometry(Storage& volume, const std::string& name);

} // namespace tavirel::fat
