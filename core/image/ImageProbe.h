#pragma once

#include <cstdint>
#include <string>

namespace tavirel {

// Where the FAT file system of a disk image lies and how its clusters are laid out.
struct ImageVolume {
    std::uint64_t offset = 0; // byte offset of the FAT boot sector in the image file
    std::string description;  // "raw image, MBR partition 1 (type 06)", "fixed VHD", ...
    std::uint32_t bytesPerSector = 0;
    std::uint32_t sectorsPerCluster = 0;
    std::uint64_t dataOffset = 0; // of cluster 2, from the start of the image file
    std::uint32_t clusterBytes() const { return bytesPerSector * sectorsPerCluster; }
};

// Finds the FAT file system in the image file `host`: a floppy or partition image that starts
// with its boot sector, a raw disk with an MBR (the active FAT partition, else the first FAT
// partition in table order), or either inside a fixed VHD or a fixed VDI. Other formats (qcow2,
// VMDK, dynamic VHD or VDI, NTFS, a partition table without a FAT partition) are refused with
// an ImageError that names the format.
ImageVolume probeImage(const std::string& host);

} // namespace tavirel
