// The length a bitmap file needs for all of its pixels, from its headers alone.
#include "bitmap/BitmapExtent.h"
#include "bitmap/BitmapWriter.h"
#include "tests/support/TempSystem.h"

#include <gtest/gtest.h>
#include <optional>

namespace tavirel::test {
namespace {

// The header fields of one case. The defaults describe an uncompressed 8-bit picture with a
// 40-byte info header, so a case names just what differs. With offBits left at 0 the expected
// length is counted from the end of the headers and colour table instead.
struct Head {
    const char* signature = "BM";
    std::uint32_t offBits = 0, infoSize = 40;
    std::int32_t width = 0, height = 0;
    std::uint16_t bits = 8;
    std::uint32_t compression = 0, sizeImage = 0, coloursUsed = 0;
};

// Lays the fields out at their file offsets. Bytes that are not put stay zero, among them the file
// size field at offset 2, so the expected lengths cannot come from it.
BmpHeader::Bytes bytesOf(const Head& h) {
    BmpHeader::Bytes b{};
    const auto put = [&b](std::size_t at, std::uint64_t value, std::size_t n) {
        // Lowest byte first: 1078 is 0x436 and becomes 36 04 00 00.
        for (std::size_t i = 0; i < n; ++i) b[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    };
    b[0] = static_cast<std::uint8_t>(h.signature[0]);
    b[1] = static_cast<std::uint8_t>(h.signature[1]);
    put(10, h.offBits, 4);
    put(14, h.infoSize, 4);
    // These fields end at byte 25, where a 12-byte header that starts at 14 ends too. The early
    // return keeps the offsets of the 40-byte layout from overwriting them.
    if (h.infoSize == 12) { // the OS/2 header: 16-bit fields
        put(18, static_cast<std::uint16_t>(h.width), 2);
        put(20, static_cast<std::uint16_t>(h.height), 2);
        put(22, 1, 2);
        put(24, h.bits, 2);
        return b;
    }
    // The cast keeps the bit pattern of a negative number: a height of -400 is stored as
    // 0xFFFFFE70, which marks a top-down picture.
    put(18, static_cast<std::uint32_t>(h.width), 4);
    put(22, static_cast<std::uint32_t>(h.height), 4);
    put(26, 1, 2);
    put(28, h.bits, 2);
    put(30, h.compression, 4);
    put(34, h.sizeImage, 4);
    put(46, h.coloursUsed, 4);
    return b;
}

// Rows are rounded up to 4 bytes: 3 pixels of 24 bits take 9 bytes and count as 12. A full 8-bit
// table ends at 54 + 256 * 4 = 1078, and an offset below that gives way to it. In the largest case
// the product is 2^64 - 2^34 + 4, so the sum still fits 64 unsigned bits, but would not fit signed
// ones.
TEST(BitmapExtentTest, ThePixelsRunFromTheirOffsetForEveryRowOrTheCodedSize) {
    struct Case {
        const char* what;
        Head head;
        // Empty where no length is to be given; bitmapIsWhole then lets the file pass on to the
        // reader.
        std::optional<std::uint64_t> needed;
    };
    // clang-format off
    const Case cases[] = {
        {"320 x 400 x 8",                 {.offBits = 1078, .width = 320, .height = 400},                    1078 + 320 * 400},
        {"640 x 400 x 4",                 {.offBits = 118, .width = 640, .height = 400, .bits = 4},         118 + 320 * 400},
        {"stored top-down",               {.offBits = 1078, .width = 320, .height = -400},                   1078 + 320 * 400},
        {"pixels after a gap",            {.offBits = 2000, .width = 320, .height = 400},                    2000 + 320 * 400},
        {"an offset inside the table",    {.offBits = 54, .width = 320, .height = 400},                      1078 + 320 * 400},
        {"16 colours used of 256",        {.width = 320, .height = 400, .coloursUsed = 16},                  54 + 64 + 320 * 400},
        {"24 bits, rows padded to 4",     {.offBits = 54, .width = 3, .height = 2, .bits = 24},             54 + 12 * 2},
        {"16 bits with colour masks",     {.width = 2, .height = 2, .bits = 16, .compression = 3},          54 + 12 + 4 * 2},
        {"the OS/2 header",               {.infoSize = 12, .width = 3, .height = 2},                         14 + 12 + 256 * 3 + 4 * 2},
        {"run-length coded",              {.offBits = 1078, .width = 320, .height = 400, .compression = 1, .sizeImage = 5000}, 1078 + 5000},
        {"run-length without its size",   {.offBits = 1078, .width = 320, .height = 400, .compression = 1}, std::nullopt},
        {"not BM",                        {.signature = "BA", .width = 320, .height = 400},                  std::nullopt},
        {"JPEG inside",                   {.width = 320, .height = 400, .compression = 4},                   std::nullopt},
        {"7 bits a pixel",                {.width = 320, .height = 400, .bits = 7},                          std::nullopt},
        {"no width",                      {.width = 0, .height = 400},                                       std::nullopt},
        {"an unknown header size",        {.infoSize = 20, .width = 320, .height = 400},                     std::nullopt},
        {"more than any file holds",      {.width = 0x7FFFFFFF, .height = 0x7FFFFFFF, .bits = 32},          54 + 8589934588ull * 0x7FFFFFFF},
    };
    // clang-format on
    for (const Case& k : cases) EXPECT_EQ(bitmapLengthNeeded(bytesOf(k.head)), k.needed) << k.what;
}

// Ties the writer to the length check: if the two disagreed by a byte, a complete logo could be
// refused as cut short, or a cut one accepted. An empty result fails the comparison as well.
TEST(BitmapExtentTest, AWholeLogoNeedsExactlyItsOwnLength) {
    for (const std::int32_t width : {320, 640}) {
        const std::vector<std::uint8_t> bytes = encodeBitmap(logoBitmap(width));
        BmpHeader::Bytes head{};
        std::copy(bytes.begin(), bytes.begin() + static_cast<long>(head.size()), head.begin());
        EXPECT_EQ(bitmapLengthNeeded(head), bytes.size()) << width;
    }
}

} // namespace
} // namespace tavirel::test
