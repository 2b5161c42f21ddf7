/*
 * Gives an image file the reader that its container format calls for. The host opens the file, the
 * probed format picks a block-map disk or QEMU's block layer, and every other format comes back as
 * the plain file.
 */
#include "files/image/OpenDisk.h"

#include "files/image/DiskFormat.h"
#include "files/image/NbdDisk.h"
#include "files/image/VdiDisk.h"
#include "files/image/VhdDisk.h"

namespace tavirel {

std::unique_ptr<ImageFile> openDisk(ImageHost& host, const std::string& path, bool write) {
    std::unique_ptr<ImageFile> file = host.open(path, write);
    switch (const DiskFormat format = diskFormatOf(*file)) {
    case DiskFormat::DynamicVdi:
        return std::make_unique<VdiDisk>(std::move(file), path);
    case DiskFormat::DynamicVhd:
        return std::make_unique<VhdDisk>(std::move(file), path);
    case DiskFormat::Qcow2:
    case DiskFormat::Vmdk:
    case DiskFormat::Vhdx:
        return openNbdDisk(host, std::move(file), path, format);
    default:
        return file;
    }
}

} // namespace tavirel
