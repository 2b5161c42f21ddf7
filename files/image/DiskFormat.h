#pragma once

#include "files/fat/Storage.h"

namespace tavirel {

// The containers a disk image file may be, told by the file's own magic and header, never by
// its name: a raw image is never taken for another format, nor another for a raw one.
enum class DiskFormat {
    Raw,        // the disk's bytes as they lie (a floppy, a partition or a whole disk)
    FixedVhd,   // the disk's bytes, then a 512-byte footer
    FixedVdi,   // a header, then the disk's bytes
    DynamicVhd, // blocks allocated as they are written (and a differencing VHD, refused)
    DynamicVdi, // the same in VirtualBox's format (and its differencing or undo forms, refused)
    Qcow2,      // QEMU's own, served by QEMU's block layer
    Vmdk,       // VMware's, monolithic or split into extents
    Vhdx,       // Hyper-V's
};

// The container `file` is, by its first sector (and, for a fixed VHD, its last).
DiskFormat diskFormatOf(fat::Storage& file);

// The format as the program names it: "dynamic VDI", "qcow2", ...
const char* diskFormatName(DiskFormat format);

// Reads n bytes at `offset`, those past the end as zeros: a short file fails the checks that
// follow rather than the read.
void readPadded(fat::Storage& file, std::uint64_t offset, void* out, std::size_t n);

} // namespace tavirel
