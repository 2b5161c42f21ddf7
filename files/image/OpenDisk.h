#pragma once

#include "files/image/ImageHost.h"

#include <memory>
#include <string>

namespace tavirel {

// Opens the image file at `path` as the host does (for writing where `write` asks), with the
// container that its magic and header name laid under it: a raw image and the fixed forms as
// they are (the probe finds the volume in them), a dynamic VDI or VHD through its block map, a
// qcow2, VMDK or VHDX through QEMU's block layer. Nothing is locked yet; what cannot be used
// is refused with a FileError whose cause names the format and the reason.
std::unique_ptr<ImageFile> openDisk(ImageHost& host, const std::string& path, bool write);

} // namespace tavirel
