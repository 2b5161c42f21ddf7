#include "bitmap/BitmapExtent.h"

#include <algorithm>

namespace tavirel {

namespace {

std::uint32_t le(const BmpHeader::Bytes& b, std::size_t at, std::size_t bytes) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < bytes; ++i) value |= std::uint32_t{b[at + i]} << (8 * i);
    return value;
}

// biCompression values.
constexpr std::uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3, kAlphaBitFields = 6;

} // namespace

std::optional<std::uint64_t> bitmapLengthNeeded(const BmpHeader::Bytes& head) {
    if (head[0] != 'B' || head[1] != 'M') return std::nullopt;
    const std::uint32_t offBits = le(head, 10, 4);
    const std::uint32_t infoSize = le(head, 14, 4);
    const bool core = infoSize == 12; // the OS/2 header: 16-bit sizes, 3-byte colours
    if (!core && infoSize < 40) return std::nullopt;
    // Widths and heights: unsigned 16 bits in the OS/2 header, signed 32 bits in the others.
    const auto signed32 = [&](std::size_t at) {
        return std::int64_t{static_cast<std::int32_t>(le(head, at, 4))};
    };
    const std::int64_t width = core ? std::int64_t{le(head, 18, 2)} : signed32(18);
    const std::int64_t height = core ? std::int64_t{le(head, 20, 2)} : signed32(22);
    const std::uint32_t bits = core ? le(head, 24, 2) : le(head, 28, 2);
    const std::uint32_t compression = core ? kRgb : le(head, 30, 4);
    const std::uint32_t sizeImage = core ? 0 : le(head, 34, 4);
    const std::uint32_t coloursUsed = core ? 0 : le(head, 46, 4);
    if (width <= 0 || height == 0) return std::nullopt;

    // Where the headers, the colour masks of a 40-byte header and the colour table end.
    std::uint64_t tableEnd = 14 + std::uint64_t{infoSize};
    if (infoSize == 40 && compression == kBitFields) tableEnd += 12;
    if (infoSize == 40 && compression == kAlphaBitFields) tableEnd += 16;
    if (bits <= 8)
        tableEnd +=
            (coloursUsed ? std::uint64_t{coloursUsed} : std::uint64_t{1} << bits) * (core ? 3 : 4);
    const std::uint64_t start = std::max<std::uint64_t>(offBits, tableEnd);

    switch (compression) {
    case kRgb:
    case kBitFields:
    case kAlphaBitFields: {
        if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
            return std::nullopt;
        const auto stride = (static_cast<std::uint64_t>(width) * bits + 31) / 32 * 4;
        // At most 2^31 rows of 2^33 bytes after 2^32: within 64 bits.
        const auto rows = static_cast<std::uint64_t>(height < 0 ? -height : height);
        return start + stride * rows;
    }
    case kRle8:
    case kRle4:
        if (sizeImage == 0) return std::nullopt;
        return start + sizeImage;
    default:
        return std::nullopt;
    }
}

} // namespace tavirel
