// qcow2, VMDK and VHDX where this build cannot serve them: the message says how to go on.
#include "files/image/NbdDisk.h"

#include "files/FileError.h"
#include "files/Wording.h"
#include "files/image/CopyName.h"

namespace tavirel {

namespace {

// clang-format off
#ifdef _WIN32
// QEMU for Windows has qemu-img but no NBD client library to reach its qemu-nbd with.
const char* const kNotHere = TAVIREL_TEXT("core",
    "%1: Windows 版の Tavirel では %2 のイメージは使えません。QEMU の qemu-img で可変長 VDI "
    "にすると使えます: qemu-img convert -O vdi \"%1\" \"%3\"（終わったら qemu-img convert -O %4 "
    "\"%3\" \"%1\" で戻せます）。");
#else
const char* const kNotHere = TAVIREL_TEXT("core",
    "%1: この Tavirel は libnbd なしで作られたので、%2 のイメージは使えません。libnbd-dev を入れて"
    "作り直すか、qemu-img convert -O vdi \"%1\" \"%3\" で可変長 VDI にしてから使ってください"
    "（終わったら qemu-img convert -O %4 \"%3\" \"%1\" で戻せます）。");
#endif
// clang-format on

std::string qemuName(DiskFormat format) {
    return format == DiskFormat::Qcow2 ? "qcow2" : format == DiskFormat::Vmdk ? "vmdk" : "vhdx";
}

} // namespace

bool nbdBuiltIn() {
    return false;
}

std::unique_ptr<ImageFile> openNbdDisk(ImageHost& host, std::unique_ptr<ImageFile>,
                                       const std::string& path, DiskFormat format) {
    throw FileError(
        ErrCode::DiskNotReady, path, kNotHere,
        {path, diskFormatName(format), copyNameFor(host, path, ".vdi"), qemuName(format)});
}

} // namespace tavirel
