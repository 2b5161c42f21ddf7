#include "files/image/DiskFormat.h"

#include "files/image/Fields.h"

#include <algorithm>
#include <cstring>

namespace tavirel {

namespace {

bool startsWith(const std::uint8_t* bytes, const char* text) {
    return std::memcmp(bytes, text, std::strlen(text)) == 0;
}

} // namespace

void readPadded(fat::Storage& file, std::uint64_t offset, void* out, std::size_t n) {
    std::memset(out, 0, n);
    if (offset >= file.size()) return;
    file.read(offset, out,
              static_cast<std::size_t>(std::min<std::uint64_t>(n, file.size() - offset)));
}

DiskFormat diskFormatOf(fat::Storage& file) {
    std::uint8_t head[512];
    readPadded(file, 0, head, sizeof head);
    if (startsWith(head, "QFI\xfb")) return DiskFormat::Qcow2;
    // A sparse extent (monolithic, or the first of a split disk's), an old ESX one, or the
    // text descriptor that names a split disk's extents.
    if (startsWith(head, "KDMV") || startsWith(head, "COWD") ||
        startsWith(head, "# Disk DescriptorFile"))
        return DiskFormat::Vmdk;
    if (startsWith(head, "vhdxfile")) return DiskFormat::Vhdx;
    // VirtualBox: type 1 allocates blocks as they are written, type 2 is one flat block, 3 and 4
    // (undo, differencing) stand on a parent.
    if (fields::le32(head + 64) == 0xBEDA107F)
        return fields::le32(head + 76) == 2 ? DiskFormat::FixedVdi : DiskFormat::DynamicVdi;
    // A dynamic VHD starts with a copy of its footer; a fixed one has only the footer at its end.
    if (startsWith(head, "conectix")) return DiskFormat::DynamicVhd;
    if (file.size() >= 1024) {
        std::uint8_t footer[512];
        file.read(file.size() - 512, footer, sizeof footer);
        if (startsWith(footer, "conectix"))
            return fields::be32(footer + 60) == 2 ? DiskFormat::FixedVhd : DiskFormat::DynamicVhd;
    }
    return DiskFormat::Raw;
}

const char* diskFormatName(DiskFormat format) {
    switch (format) {
    case DiskFormat::Raw:
        return "raw image";
    case DiskFormat::FixedVhd:
        return "fixed VHD";
    case DiskFormat::FixedVdi:
        return "fixed VDI";
    case DiskFormat::DynamicVhd:
        return "dynamic VHD";
    case DiskFormat::DynamicVdi:
        return "dynamic VDI";
    case DiskFormat::Qcow2:
        return "qcow2";
    case DiskFormat::Vmdk:
        return "VMDK";
    case DiskFormat::Vhdx:
        return "VHDX";
    }
    return "disk image";
}

} // namespace tavirel
