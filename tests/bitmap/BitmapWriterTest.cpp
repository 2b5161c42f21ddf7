// The writer's pixel bytes against the bitmap format itself, spelled out byte by byte: of two
// 4-bit pixels the left one is the high nibble, rows run from the bottom up unless the height
// is negative, and each row is padded to four bytes.
#include "bitmap/BitmapWriter.h"

#include <gtest/gtest.h>

namespace tavirel::test {
namespace {

std::vector<std::uint8_t> pixelBytes(const IndexedBitmap& picture) {
    const std::vector<std::uint8_t> file = encodeBitmap(picture);
    const std::size_t offset = file[10] | std::size_t{file[11]} << 8; // bfOffBits
    return {file.begin() + static_cast<std::ptrdiff_t>(offset), file.end()};
}

TEST(BitmapWriterTest, PixelsLieInTheOrderTheFormatGives) {
    struct Case {
        const char* what;
        std::int32_t width, height;
        std::int16_t bitCount;
        std::vector<std::uint8_t> expected;
    };
    // Pixel (x, y) is y * 8 + x + 1: 1 2 3 4 5 on the top row, 9 10 11 12 13 below it.
    const Case cases[] = {
        {"4 bits, bottom-up", 5, 2, 4, {0x9A, 0xBC, 0xD0, 0, 0x12, 0x34, 0x50, 0}},
        {"4 bits, top-down", 5, -2, 4, {0x12, 0x34, 0x50, 0, 0x9A, 0xBC, 0xD0, 0}},
        {"4 bits, one pixel", 1, 1, 4, {0x10, 0, 0, 0}},
        {"8 bits, bottom-up", 5, 2, 8, {9, 10, 11, 12, 13, 0, 0, 0, 1, 2, 3, 4, 5, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        IndexedBitmap picture;
        picture.width = c.width;
        picture.height = c.height;
        picture.bitCount = c.bitCount;
        picture.pixel = [](int x, int y) { return static_cast<std::uint8_t>(y * 8 + x + 1); };
        EXPECT_EQ(pixelBytes(picture), c.expected);
    }
}

TEST(BitmapWriterTest, ASixHundredFortyLogoRowIsNotMirroredInPairs) {
    IndexedBitmap picture;
    picture.width = 640;
    picture.height = 1;
    picture.bitCount = 4;
    picture.pixel = [](int x, int) { return static_cast<std::uint8_t>(x % 16); };
    std::vector<std::uint8_t> row;
    for (int i = 0; i < 40; ++i)
        row.insert(row.end(), {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF});
    EXPECT_EQ(pixelBytes(picture), row);
}

} // namespace
} // namespace tavirel::test
