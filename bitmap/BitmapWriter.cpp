/*
 * Builds a complete indexed BMP in memory and, on request, puts it on disk. encodeBitmap derives
 * all sizes from the picture, then lays the header, the colour table and the pixel rows into one
 * zeroed buffer. writeBitmapFile encodes first and opens the file afterwards, so an encoding that
 * throws leaves an existing file as it was.
 */
#include "bitmap/BitmapWriter.h"

#include "bitmap/BmpHeader.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace tavirel {

std::vector<std::uint8_t> encodeBitmap(const IndexedBitmap& picture) {
    const std::size_t entries = std::size_t{1} << picture.bitCount;
    const auto width = static_cast<std::size_t>(std::abs(picture.width));
    const auto height = static_cast<std::size_t>(std::abs(picture.height));
    // Rows are padded to whole 4-byte units: 10 pixels of 4 bits are 40 bits, (40 + 31) / 32 = 2
    // units, so 8 bytes.
    const std::size_t rowBytes =
        ((width * static_cast<std::size_t>(picture.bitCount) + 31) / 32) * 4;
    // With 8 bits per pixel this is 54 + 4 * 256 = 1078.
    const std::size_t pixelOffset = kPaletteOffset + 4 * entries;

    BmpHeader h;
    h.bfType = 0x4D42; // "BM"
    h.bfSize = static_cast<std::int32_t>(pixelOffset + rowBytes * height);
    h.bfOffBits = static_cast<std::int32_t>(pixelOffset);
    h.biSize = 40;
    h.biWidth = picture.width;
    h.biHeight = picture.height;
    h.biPlanes = 1;
    h.biBitCount = picture.bitCount;
    h.biSizeImage = static_cast<std::int32_t>(rowBytes * height);
    h.biXPelsPerMeter = 3780;
    h.biYPelsPerMeter = 3780;
    h.biClrImportant = picture.clrImportant;

    // The zero fill is relied on below: it supplies the black of missing colours, the reserved
    // bytes, the row padding and the empty nibbles that 4-bit pixels are ORed into.
    std::vector<std::uint8_t> out(pixelOffset + rowBytes * height, 0);
    const auto header = h.toBytes();
    std::copy(header.begin(), header.end(), out.begin());
    for (std::size_t i = 0; i < entries && i < picture.colours.size(); ++i) {
        const std::uint32_t rgb = picture.colours[i];
        out[kPaletteOffset + 4 * i + 0] = static_cast<std::uint8_t>(rgb);
        out[kPaletteOffset + 4 * i + 1] = static_cast<std::uint8_t>(rgb >> 8);
        out[kPaletteOffset + 4 * i + 2] = static_cast<std::uint8_t>(rgb >> 16);
    }
    if (!picture.pixel) return out;
    for (std::size_t y = 0; y < height; ++y) {
        // Bottom-up rows unless the height is negative.
        const std::size_t row = picture.height > 0 ? height - 1 - y : y;
        std::uint8_t* line = out.data() + pixelOffset + row * rowBytes;
        for (std::size_t x = 0; x < width; ++x) {
            const std::uint8_t index = picture.pixel(static_cast<int>(x), static_cast<int>(y));
            if (picture.bitCount == 8) {
                line[x] = index;
            } else {
                // The left pixel of a pair takes the high nibble: x = 4 goes to the upper half of
                // byte 2, x = 5 to its lower half.
                const auto shift = (x % 2 == 0) ? 4 : 0;
                line[x / 2] = static_cast<std::uint8_t>(line[x / 2] | ((index & 0x0F) << shift));
            }
        }
    }
    return out;
}

void writeBitmapFile(const std::string& hostPath, const IndexedBitmap& picture) {
    const auto bytes = encodeBitmap(picture);
    std::ofstream file(hostPath, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    // A failed open leaves the stream in its failed state, so this one test covers the open as
    // well as the write.
    if (!file) throw std::runtime_error("cannot write " + hostPath);
}

} // namespace tavirel
