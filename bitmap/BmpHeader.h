#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace tavirel {

inline constexpr std::size_t kBmpHeaderSize = 54;
inline constexpr std::size_t kPaletteOffset = 54;

// The BMP file header followed by the info header, as the first 54 bytes of a bitmap file.
// Fields the program does not examine are carried through byte for byte.
struct BmpHeader {
    std::int16_t bfType = 0;
    std::int32_t bfSize = 0;
    std::int16_t bfReserved1 = 0;
    std::int16_t bfReserved2 = 0;
    std::int32_t bfOffBits = 0;
    std::int32_t biSize = 0;
    std::int32_t biWidth = 0;
    std::int32_t biHeight = 0;
    std::int16_t biPlanes = 0;
    std::int16_t biBitCount = 0;
    std::int32_t biCompression = 0;
    std::int32_t biSizeImage = 0;
    std::int32_t biXPelsPerMeter = 0;
    std::int32_t biYPelsPerMeter = 0;
    std::int32_t biClrUsed = 0;
    std::int32_t biClrImportant = 0; // the palette-cycling count

    using Bytes = std::array<std::uint8_t, kBmpHeaderSize>;
    // Little-endian on any host, each field directly after the one before.
    static BmpHeader fromBytes(const Bytes& bytes);
    Bytes toBytes() const;

    bool operator==(const BmpHeader&) const = default;
};

// The colour table: 256 entries, of which the first PaletteSize are used. Entries are moved
// as whole 32-bit values in the host's order, so the file's bytes come back as they were.
using Palette = std::array<std::uint32_t, 256>;

} // namespace tavirel
