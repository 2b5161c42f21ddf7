// The start-up width read from the header: only where decoding is sure to give the same.
#include "bitmap/LogoWidth.h"
#include "bitmap/BitmapWriter.h"
#include "tests/support/TempSystem.h"

#include <gtest/gtest.h>
#include <optional>

namespace tavirel::test {
namespace {

// Writes the value lowest byte first, the order bitmap headers use, whatever the host's own order.
// The vector is not grown, so at + 3 must lie inside it.
void putLe32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
    for (std::size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

TEST(LogoWidthTest, TakenFromTheHeaderOnlyForWholeUncompressedLogosOfTheFormat) {
    struct Case {
        const char* what;
        std::int32_t width;
        std::size_t patchAt; // 0: none
        std::uint32_t patch;
        std::size_t cut; // bytes taken off the end
        std::optional<std::int32_t> expected;
    };
    // Patches hit header fields: 10 pixel offset, 14 info header size, 22 height, 30 compression,
    // 46 colours used. With headers of 14 + 40 = 54 bytes, 54 + 16 points past only four table
    // entries, and 17 colours are one more than four bits can index.
    const Case cases[] = {
        {"320 x 400, 8 bits", 320, 0, 0, 0, 320},
        {"640 x 400, 4 bits", 640, 0, 0, 0, 640},
        {"a row short", 320, 0, 0, 320, std::nullopt},
        {"run-length coded", 320, 30, 1, 0, std::nullopt},
        {"a larger info header", 320, 14, 108, 0, std::nullopt},
        {"more colours than bits", 640, 46, 17, 0, std::nullopt},
        {"pixels inside the table", 320, 10, 54 + 16, 0, std::nullopt},
        {"height 399", 320, 22, 399, 0, std::nullopt},
        {"a width outside the format", 800, 0, 0, 0, std::nullopt},
    };
    TempSystem world;
    const char letter = world.freeLetter();
    const fs::path c = world.drive(letter);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        IndexedBitmap picture = logoBitmap(k.width);
        if (k.width == 800) picture.bitCount = 4;
        std::vector<std::uint8_t> bytes = encodeBitmap(picture);
        if (k.patchAt) putLe32(bytes, k.patchAt, k.patch);
        // The cut comes last, so the header still describes the full picture: 320 bytes are one
        // row of 320 pixels at 8 bits.
        bytes.resize(bytes.size() - k.cut);
        world.writeBytes(c / "logow.sys", bytes);
        EXPECT_EQ(logoWidthFromHeader(world.files(), dosPath(letter, "logow.sys")), k.expected);
    }
    world.writeText(c / "text.sys", "not a picture");
    // Thirteen bytes are shorter than the 14-byte file header. As with the absent file below, the
    // answer is no width, not an exception.
    EXPECT_EQ(logoWidthFromHeader(world.files(), dosPath(letter, "text.sys")), std::nullopt);
    EXPECT_EQ(logoWidthFromHeader(world.files(), dosPath(letter, "missing.sys")), std::nullopt);
}

} // namespace
} // namespace tavirel::test
