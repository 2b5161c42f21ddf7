#pragma once

#include "files/fat/Storage.h"

#include <cstdint>
#include <string>

namespace tavirel {

// Where the FAT volume of a disk image lies: the bounded window of the file it may use.
struct ImageVolume {
    std::uint64_t offset = 0; // of the volume's boot sector in the file
    std::uint64_t length = 0; // what the volume may take from there: its partition, or the rest
                              // of the container's data
    std::string description;  // "raw image, MBR partition 1 (type 06)", "dynamic VDI, ...", ...
};

// Finds the FAT volume in the image file `file` (named `name` in messages): a floppy or
// partition image that starts with its boot sector, a raw disk with an MBR (the active FAT
// partition, else the first FAT partition in table order), either inside a fixed VHD or a
// fixed VDI, or inside the disk that a VirtualDisk (openDisk) gives for the other containers.
// NTFS, a partition table without a FAT partition, a bad fixed VHD footer and containers
// shorter than they say are refused with a FileError whose cause names what is wrong.
ImageVolume probeImage(fat::Storage& file, const std::string& name);

} // namespace tavirel
