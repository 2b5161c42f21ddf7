#pragma once

#include "files/image/DiskFormat.h"
#include "files/image/ImageHost.h"

#include <memory>
#include <string>

namespace tavirel {

// Whether this build serves qcow2, VMDK and VHDX images (through qemu-nbd, with libnbd as the
// client): not on Windows, nor where the program was built without libnbd.
bool nbdBuiltIn();

// The disk in the qcow2, VMDK or VHDX image file `file` (at the host path `path`), as QEMU's
// block layer serves it: qemu-nbd is started when the drive locks the image (QEMU's own locks
// then keep a running emulator and the program apart) and stopped when the drive lets it go,
// so that it holds the image only while a use or a change runs. An image that stands on
// another file, or where qemu-nbd (or libnbd) is missing, is refused with a FileError whose
// cause names the format and what to do.
std::unique_ptr<ImageFile> openNbdDisk(ImageHost& host, std::unique_ptr<ImageFile> file,
                                       const std::string& path, DiskFormat format);

} // namespace tavirel
