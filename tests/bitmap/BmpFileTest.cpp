/*
 * Checks that bitmap headers and colour tables are read from and written to disk at exact byte
 * positions, and that a header describes a usable logo. Most tests put a file in the temporary
 * tree, call the code under test through a DOS-style path, then compare the header, the palette or
 * the whole file with bytes worked out by hand. Comparing whole files also catches stray writes
 * and changes of length. The patterned files carry no valid signature, so these reads and writes
 * must work without one.
 */
#include "bitmap/BmpFile.h"
#include "files/FileError.h"
#include "tests/support/ErrorCode.h"
#include "tests/support/TempSystem.h"
#include "tests/support/TempSystemTest.h"

#include <cstring>
#include <gtest/gtest.h>
#include <numeric>

namespace tavirel::test {
namespace {

class BmpFileTest : public TempSystemTest {
protected:
    // A file of `size` bytes, byte i = (i * 7 + 3) mod 256, with a chosen header on top.
    fs::path patterned(const char* name, std::size_t size, const BmpHeader* header = nullptr) {
        std::vector<std::uint8_t> bytes(size);
        // Since 7 is odd, the pattern runs through all 256 byte values before it repeats, so data
        // taken from a wrong offset shows up.
        for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
        if (header) {
            const auto h = header->toBytes();
            // The copy is cut to the file's size: a 28-byte file gets only the first 28 header
            // bytes.
            std::copy(h.begin(), h.begin() + static_cast<long>(std::min(size, h.size())),
                      bytes.begin());
        }
        return world.writeBytes(c / name, bytes);
    }
};

TEST_F(BmpFileTest, HeaderFieldsSitAtTheirOffsetsLittleEndian) {
    BmpHeader::Bytes bytes{};
    // The byte at offset n holds n + 1, so each expected value tells its offset: biWidth at 18
    // reads 0x13, 0x14, 0x15, 0x16, which is 0x16151413.
    std::iota(bytes.begin(), bytes.end(), std::uint8_t{1});
    const BmpHeader h = BmpHeader::fromBytes(bytes);
    EXPECT_EQ(h.bfType, 0x0201);
    EXPECT_EQ(h.bfSize, 0x06050403);
    EXPECT_EQ(h.biWidth, 0x16151413);
    EXPECT_EQ(h.biBitCount, 0x1E1D);
    EXPECT_EQ(h.biClrImportant, 0x36353433);
    EXPECT_EQ(h.toBytes(), bytes);
    BmpHeader::Bytes high{};
    high.fill(0xFF);
    // The height is signed; read as unsigned, a top-down picture would look like a huge one.
    EXPECT_EQ(BmpHeader::fromBytes(high).biHeight, -1);
    EXPECT_EQ(BmpHeader::fromBytes(high).toBytes(), high);
}

TEST_F(BmpFileTest, ReadThenWriteLeavesTheFileAsItWas) {
    const auto file = patterned("a.bmp", 2000);
    const auto before = TempSystem::readBytes(file);
    BmpHeader h;
    GetBmpInfo(files, dos("a.bmp"), h);
    PutBmpInfo(files, dos("a.bmp"), h);
    EXPECT_EQ(TempSystem::readBytes(file), before);
}

TEST_F(BmpFileTest, AnimationCountIsBytes50To53) {
    const auto file = world.bitmap(c / "l.bmp", logoBitmap(320, 20));
    const auto before = TempSystem::readBytes(file);
    EXPECT_EQ(std::vector<std::uint8_t>(before.begin() + 50, before.begin() + 54),
              (std::vector<std::uint8_t>{0x14, 0, 0, 0}));
    BmpHeader h;
    // The upper-case name must reach the file created as l.bmp.
    GetBmpInfo(files, dos("L.BMP"), h);
    EXPECT_EQ(h.biClrImportant, 20);
    h.biClrImportant = 12;
    PutBmpInfo(files, dos("l.bmp"), h);
    auto expected = before;
    // 12 is 0x0C and the three higher bytes were already 0, so one byte of the file changes.
    expected[50] = 0x0C;
    EXPECT_EQ(TempSystem::readBytes(file), expected);
}

TEST_F(BmpFileTest, FormatTest) {
    // A passing header has the logo's width, a height of exactly 400 and 2560 / width bits: 8 for
    // 320, 4 for 640. The row with width 0 must fail without a division by zero.
    struct Case {
        std::int32_t width, height;
        std::int16_t bits, logoWidth;
        bool passes;
    };
    // clang-format off
    const Case cases[] = {
        {320,  400, 8, 320, true},
        {320,  400, 4, 320, false},
        {320, -400, 8, 320, false},
        {640,  400, 8, 320, false},
        {320,  401, 8, 320, false},
        {640,  400, 4, 640, true},
        {640,  400, 8, 640, false},
        {300,  400, 8, 300, false}, // 2560 / 300 is no whole bit count
        {300,  400, 9, 300, false},
        {0,    400, 0, 0,   false},
    };
    // clang-format on
    for (const auto& k : cases) {
        BmpHeader h;
        h.bfType = 0x1234; // the signature plays no part
        h.biWidth = k.width;
        h.biHeight = k.height;
        h.biBitCount = k.bits;
        EXPECT_EQ(MatchesLogoFormat(h, k.logoWidth), k.passes)
            << k.width << "x" << k.height << "x" << k.bits;
    }
}

TEST_F(BmpFileTest, PaletteReadsTouchExactlyTheColourTable) {
    const auto file = patterned("p.bmp", 3000);
    const auto bytes = TempSystem::readBytes(file);
    for (const std::int16_t count : {std::int16_t{16}, std::int16_t{256}}) {
        Palette palette;
        // The filler shows which entries the read left alone: with a count of 16, entries 16 to
        // 255 must still hold it.
        palette.fill(0xDEADBEEF);
        BmpHeader h;
        GetBmpPalette(files, dos("p.bmp"), count, h, palette);
        EXPECT_EQ(h.toBytes(),
                  BmpHeader::fromBytes(*reinterpret_cast<const BmpHeader::Bytes*>(bytes.data()))
                      .toBytes());
        EXPECT_EQ(
            std::memcmp(palette.data(), bytes.data() + 54, 4 * static_cast<std::size_t>(count)), 0);
        for (std::size_t i = static_cast<std::size_t>(count); i < 256; ++i)
            ASSERT_EQ(palette[i], 0xDEADBEEF) << i;
    }
}

TEST_F(BmpFileTest, PaletteWriteStopsAtTheEndOfTheTable) {
    const auto file = patterned("f.bmp", 3000);
    auto expected = TempSystem::readBytes(file);
    BmpHeader h;
    h.biClrImportant = 5;
    Palette palette;
    for (std::size_t i = 0; i < 256; ++i)
        palette[i] = static_cast<std::uint32_t>(0x01010101u * (i % 200));
    PutBmpPalette(files, dos("f.bmp"), 256, h, palette);
    const auto hb = h.toBytes();
    // The palette write stores the header too, so the expected file changes in bytes 0 to 53 as
    // well as in the 1024 bytes of the table.
    std::copy(hb.begin(), hb.end(), expected.begin());
    std::memcpy(expected.data() + 54, palette.data(), 1024);
    EXPECT_EQ(TempSystem::readBytes(file), expected); // nothing past byte 1077, same length
}

TEST_F(BmpFileTest, ShortFilesReadTheirMissingBytesAsZero) {
    BmpHeader picture;
    picture.biWidth = 320;
    picture.biHeight = 400;
    picture.biBitCount = 8;
    patterned("short.bmp", 28, &picture); // cut off before biBitCount
    BmpHeader h;
    GetBmpInfo(files, dos("short.bmp"), h);
    EXPECT_EQ(h.biWidth, 320);
    EXPECT_EQ(h.biBitCount, 0);
    EXPECT_FALSE(MatchesLogoFormat(h, 320));

    // Ten whole entries fit in these 94 bytes. Of the 16 asked for, entries 10 to 15 must become 0
    // instead of keeping the 7, while entry 16 was not asked for and keeps it.
    patterned("table.bmp", 54 + 4 * 10);
    Palette palette;
    palette.fill(7);
    GetBmpPalette(files, dos("table.bmp"), 16, h, palette);
    EXPECT_NE(palette[9], 0u);
    for (std::size_t i = 10; i < 16; ++i) EXPECT_EQ(palette[i], 0u) << i;
    EXPECT_EQ(palette[16], 7u);
}

TEST_F(BmpFileTest, ReadOnlyFilesAreReadButNeverWritten) {
    const auto file = world.bitmap(c / "ro.bmp", logoBitmap(640, 3));
    TempSystem::setReadOnly(file);
    const auto before = TempSystem::readBytes(file);
    BmpHeader h;
    GetBmpInfo(files, dos("ro.bmp"), h);
    EXPECT_EQ(h.biClrImportant, 3);
    h.biClrImportant = 9;
    for (const auto& write : std::vector<std::function<void()>>{
             [&] { PutBmpInfo(files, dos("ro.bmp"), h); },
             [&] { PutBmpPalette(files, dos("ro.bmp"), 16, h, Palette{}); }}) {
        EXPECT_EQ(codeOf(write), ErrCode::PathFileAccess);
    }
    EXPECT_EQ(TempSystem::readBytes(file), before);
    // The record now holds the count 9, which differs from the 3 on disk, so a read that cleared
    // or refilled it would be noticed.
    const BmpHeader kept = h;
    EXPECT_THROW(GetBmpInfo(files, dos("missing.bmp"), h), FileError);
    EXPECT_EQ(h, kept); // a failed read leaves the record as it was
}

} // namespace
} // namespace tavirel::test
