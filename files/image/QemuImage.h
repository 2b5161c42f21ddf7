#pragma once

#include "files/fat/Storage.h"
#include "files/image/DiskFormat.h"

#include <string>
#include <vector>

namespace tavirel {

// What the program reads itself of a qcow2, VMDK or VHDX file before QEMU serves it: an image
// that stands on another file (a qcow2 overlay, a VMDK snapshot) is refused, since writing into
// it without that file, or into that file under it, corrupts the other; and a VMDK whose text
// descriptor names extents of its own is known by all its files.
struct QemuImage {
    // The image's other files (a split VMDK's extents), as host paths.
    std::vector<std::string> extents;
};

// Throws a FileError whose cause names the format and the file it stands on.
QemuImage inspectQemuImage(fat::Storage& file, const std::string& path, DiskFormat format);

} // namespace tavirel
