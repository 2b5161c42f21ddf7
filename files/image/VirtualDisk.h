#pragma once

#include "files/image/DiskFormat.h"
#include "files/image/ImageHost.h"

namespace tavirel {

// The disk inside an image file whose bytes are not the disk's own: read and written through
// the container's map (dynamic VDI and VHD, in the program) or through QEMU's block layer
// (qcow2, VMDK, VHDX). It stands where the image file stood: the drive locks it, stamps it
// and probes the disk in it as it would a raw image.
class VirtualDisk : public ImageFile {
public:
    virtual DiskFormat format() const = 0;
};

} // namespace tavirel
