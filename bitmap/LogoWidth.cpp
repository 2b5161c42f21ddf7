/*
 * Checks a bitmap's header fields against each other and against the file size, so that its width
 * can be given without reading the pixels. The early tests bound the values that the later
 * arithmetic uses.
 */
#include "bitmap/LogoWidth.h"

#include "bitmap/BmpFile.h"
#include "files/FileError.h"
#include "files/FileServices.h"

namespace tavirel {

std::optional<std::int32_t> logoWidthFromHeader(FileServices& fs, const std::string& path) {
    BmpHeader::Bytes bytes{};
    std::uint64_t size = 0;
    try {
        const auto file = fs.OpenForRead(path);
        file->readAt(0, bytes.data(), bytes.size());
        size = file->size();
    } catch (const FileError&) {
        return std::nullopt;
    }
    const BmpHeader h = BmpHeader::fromBytes(bytes);
    constexpr std::int16_t kBm = 0x4D42; // "BM"
    if (h.bfType != kBm || h.biSize != 40 || h.biPlanes != 1 || h.biCompression != 0)
        return std::nullopt;
    if (h.biBitCount != 4 && h.biBitCount != 8) return std::nullopt;
    // The range test must come before the cast: 65856 would wrap to 320 and pass as that width.
    if (h.biWidth <= 0 || h.biWidth > INT16_MAX ||
        !MatchesLogoFormat(h, static_cast<std::int16_t>(h.biWidth)))
        return std::nullopt;
    // A count of 0 stands for the full table of 16 or 256 entries.
    const std::uint64_t colours =
        h.biClrUsed == 0 ? (1u << h.biBitCount) : static_cast<std::uint64_t>(h.biClrUsed);
    if (h.biClrUsed < 0 || colours > (1u << h.biBitCount)) return std::nullopt;
    // The colour table and every row of pixels lie within the file.
    const std::uint64_t stride =
        (static_cast<std::uint64_t>(h.biWidth) * static_cast<std::uint64_t>(h.biBitCount) + 31) /
        32 * 4;
    if (h.bfOffBits < 0 || static_cast<std::uint64_t>(h.bfOffBits) < kPaletteOffset + 4 * colours)
        return std::nullopt;
    // A full 8-bit table puts the pixels at 54 + 4 * 256 = 1078 or later, so with 320 * 400 bytes
    // of rows the file needs at least 129078 bytes.
    if (size < static_cast<std::uint64_t>(h.bfOffBits) + stride * 400) return std::nullopt;
    return h.biWidth;
}

} // namespace tavirel
