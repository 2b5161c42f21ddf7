// The boot screen's picture of a logo: its pixels, its colour table at each rotation step and
// the colours the hardware shows for it.
#include "bitmap/LogoPicture.h"
#include "bitmap/FrameBuilder.h"
#include "bitmap/ScreenColours.h"
#include "files/FileError.h"
#include "tests/support/ErrorCode.h"
#include "tests/support/NoFrameView.h"
#include "tests/support/TempSystem.h"
#include "tests/support/TempSystemTest.h"
#include "tests/support/TestPictures.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>

namespace tavirel::test {
namespace {

class LogoPictureTest : public TempSystemTest {
protected:
    // BuildFrames needs the program directory to be current, because the rotation test reads the
    // frames back from there.
    void SetUp() override { files.MakeCurrent(files.ProgramDirectory()); }
};

TEST_F(LogoPictureTest, PixelsAndTableOfBothFormatsAsAnIndependentReaderSeesThem) {
    for (const std::int32_t width : {320, 640}) {
        SCOPED_TRACE(width);
        const auto bytes = encodeBitmap(logoBitmap(width, 7));
        const LogoPicture logo = decodeLogoPicture(bytes);
        const DecodedLogo want = decodeLogo(bytes);
        EXPECT_EQ(logo.width, width);
        EXPECT_EQ(logo.height, 400);
        EXPECT_EQ(logo.paletteSize, width == 320 ? 256 : 16);
        EXPECT_EQ(logo.hardware, width == 320 ? ScreenHardware::Vga : ScreenHardware::Pc98);
        EXPECT_EQ(logo.count, 7);
        EXPECT_TRUE(logo.indices == want.index);
        for (std::size_t i = 0; i < want.palette.size(); ++i) {
            // The entry is taken apart in file order, blue, green, red, and put together as
            // 0xRRGGBB, the form in which the independent reader gives its colours.
            std::uint8_t entry[4];
            std::memcpy(entry, &logo.palette[i], 4);
            EXPECT_EQ(std::uint32_t{entry[2]} << 16 | std::uint32_t{entry[1]} << 8 | entry[0],
                      want.palette[i])
                << i;
        }
    }
}

TEST_F(LogoPictureTest, WhatIsNoLogoIsRefusedWith481) {
    const auto good = encodeBitmap(logoBitmap(320));
    // Each field is plausible alone, but a picture 320 wide needs 8 bits per pixel.
    IndexedBitmap fourBits = logoBitmap(320);
    fourBits.bitCount = 4;
    IndexedBitmap topDown = logoBitmap(320);
    topDown.height = -400;
    auto compressed = good;
    compressed[30] = 1; // RLE8
    auto shortPixels = good;
    // One missing pixel byte is enough for a refusal.
    shortPixels.resize(good.size() - 1);
    auto pixelsBeyond = good;
    // Pixels starting at 65535 would need 128000 bytes from there and end at 193535, far beyond a
    // file of 129078 bytes.
    pixelsBeyond[10] = 0xFF; // bfOffBits past the end
    pixelsBeyond[11] = 0xFF;
    // The first three are cut at the limits: no bytes at all, one byte less than the header, and
    // one byte less than the full colour table.
    const std::vector<std::vector<std::uint8_t>> cases = {
        {},
        std::vector<std::uint8_t>(good.begin(), good.begin() + 53),
        std::vector<std::uint8_t>(good.begin(), good.begin() + 54 + 1023),
        encodeBitmap(fourBits),
        encodeBitmap(topDown),
        compressed,
        shortPixels,
        pixelsBeyond,
    };
    for (std::size_t k = 0; k < cases.size(); ++k)
        EXPECT_EQ(codeOf([&] { decodeLogoPicture(cases[k], "C:\\x.bmp"); }), 481) << k;
    // The loop has already checked that case 0 throws; here only the path carried by the error
    // matters.
    try {
        decodeLogoPicture(cases[0], "C:\\x.bmp");
    } catch (const FileError& e) {
        EXPECT_EQ(e.path(), "C:\\x.bmp");
    }
    // The unaltered file decodes without an error, so the refusals above come from the changes
    // made to it.
    EXPECT_EQ(codeOf([&] { decodeLogoPicture(good); }), 0);
}

// Step s of the model is the frame builder's frame N - 2 + s: its frames carry 1 to P - N + 1
// steps from frame N - 1 on. Both are compared for every frame the builder writes.
TEST_F(LogoPictureTest, TheRotationIsTheFrameBuildersForEachCount) {
    struct Case {
        std::int32_t width;
        int N;
    };
    // The counts include the edges for both table sizes: one fixed entry, one cycling entry (255
    // and 15) and none (256 and 16).
    const Case cases[] = {{320, 1},   {320, 2}, {320, 236}, {320, 254}, {320, 255},
                          {320, 256}, {640, 1}, {640, 12},  {640, 15},  {640, 16}};
    const std::string selected = dos("LOGOS\\anim.bmp");
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "width " << k.width << " N " << k.N);
        const auto bytes =
            TempSystem::readBytes(world.bitmap(c / "LOGOS" / "anim.bmp", logoBitmap(k.width, k.N)));
        const LogoPicture logo = decodeLogoPicture(bytes);
        const int P = logo.paletteSize;
        // A single cycling entry can only change places with itself, so a count of P - 1 has
        // length 1, just as a count of P does. For N = 12 and P = 16 the length is 4.
        EXPECT_EQ(logo.cycleLength(), k.N < P - 1 ? P - k.N : 1);
        std::int16_t animCountCopy = 0;
        // Only the frame files matter in this test; what the builder does to the window is not
        // checked.
        NoFrameView view;
        BmpHeader header;
        Palette palette{};
        FrameContext context{files,
                             animCountCopy,
                             view,
                             selected,
                             static_cast<std::int16_t>(k.N),
                             static_cast<std::int16_t>(P),
                             header,
                             palette};
        BuildFrames(context);
        for (int f = k.N - 1; f < P; ++f) {
            const auto frame = TempSystem::readBytes(world.program() / frameFileName(f),
                                                     54 + 4 * static_cast<std::size_t>(P));
            // For N = 12, frames 11 to 15 are steps 1 to 5. When N equals P the only frame is step
            // 1, which must still be the file's own table.
            const Palette model = logo.paletteAt(f - k.N + 2);
            EXPECT_EQ(std::memcmp(frame.data() + 54, model.data(), 4 * static_cast<std::size_t>(P)),
                      0)
                << "frame " << f;
        }
        // Step 0 is the file's own table, and the rotation comes round after one cycle.
        EXPECT_EQ(logo.paletteAt(0), logo.palette);
        EXPECT_EQ(logo.paletteAt(logo.cycleLength()), logo.palette);
        // Whole cycles drop out: with a length of 4, step 13 equals step 1.
        EXPECT_EQ(logo.paletteAt(3 * logo.cycleLength() + 1), logo.paletteAt(1));
        // Entries below N stay fixed, and in a logo that does not cycle no entry counts as
        // rotating, not even those from N on.
        for (int i = 0; i < P; ++i)
            EXPECT_EQ(logo.rotates(static_cast<std::uint8_t>(i)), logo.cycles() && i >= k.N) << i;
    }
}

TEST(ScreenColoursTest, SixBitAndFourBitHardwareByValue) {
    struct Case {
        int value, vga, pc98;
    };
    // clang-format off
    const Case cases[] = {
        //  value  VGA: nearest to (v >> 2) * 255 / 63   PC-98: (v >> 4) * 17
        {   0,     0,                                     0},
        {   3,     0,                                     0},
        {   4,     4,                                     0},
        {  15,    12,                                     0},
        {  16,    16,                                    17},
        {  40,    40,                                    34},  // 40.48
        {  60,    61,                                    51},  // 60.71: floor is a step dark
        { 127,   125,                                   119},  // 125.48
        { 128,   130,                                   136},  // 129.52
        { 170,   170,                                   170},
        { 200,   202,                                   204},
        { 250,   251,                                   255},  // 250.95
        { 252,   255,                                   255},
        { 255,   255,                                   255},
    };
    // clang-format on
    for (const Case& k : cases) {
        const auto v = static_cast<std::uint8_t>(k.value);
        EXPECT_EQ(displayedLevel(ScreenHardware::Vga, v), k.vga) << k.value;
        EXPECT_EQ(displayedLevel(ScreenHardware::Pc98, v), k.pc98) << k.value;
    }
    // Every value against the levels worked out in floating point: the 64 VGA levels each the
    // 8-bit level nearest to it, the 16 PC-98 levels exact.
    for (int v = 0; v < 256; ++v) {
        // 255 / 15 is exactly 17, so each PC-98 level is a whole number. The VGA levels are mostly
        // fractions and have to be rounded.
        const double vga = (v >> 2) * 255.0 / 63.0, pc98 = (v >> 4) * 255.0 / 15.0;
        const auto u = static_cast<std::uint8_t>(v);
        // A VGA level is n * 85 / 21, which never falls halfway between two whole numbers, so a
        // distance below 0.5 admits one result only.
        EXPECT_LT(std::abs(displayedLevel(ScreenHardware::Vga, u) - vga), 0.5) << v;
        EXPECT_DOUBLE_EQ(displayedLevel(ScreenHardware::Pc98, u), pc98) << v;
    }
    // An entry is blue, green, red, 0 as the file stores it.
    const std::uint8_t bytes[4] = {0x10, 0x80, 0xFF, 0x00};
    std::uint32_t entry = 0;
    // Copying the bytes keeps them in file order, whatever number they form on this machine.
    std::memcpy(&entry, bytes, 4);
    // Red 0xFF stays 255, green 0x80 becomes 130 (0x82) and blue 0x10 stays 16. On the PC-98 green
    // becomes 136 (0x88) and blue 17 (0x11).
    EXPECT_EQ(displayedColour(ScreenHardware::Vga, entry), 0xFF8210u);
    EXPECT_EQ(displayedColour(ScreenHardware::Pc98, entry), 0xFF8811u);
}

TEST(ScreenColoursTest, TheBorderTakesEntryZeroAtEveryStep) {
    for (const std::int32_t width : {320, 640}) {
        IndexedBitmap picture = logoBitmap(width, 1); // every entry but 0 rotates
        // This colour is altered by both kinds of hardware, so an unconverted border would be
        // noticed: VGA turns 0x3C into 0x3D and 0xFE into 0xFF, the PC-98 gives 0x33, 0x77 and
        // 0xFF.
        picture.colours[0] = 0x3C7DFE;
        const LogoPicture logo = decodeLogoPicture(encodeBitmap(picture));
        const ScreenHardware hw = logo.hardware;
        const std::uint32_t want = hw == ScreenHardware::Vga ? 0x3D7DFF : 0x3377FF;
        EXPECT_EQ(borderColour(logo), want) << width;
        // Step 400 lies beyond one full cycle of either table, 255 steps or 15, so wrapping round
        // is covered too.
        for (const std::int64_t step : {0, 1, 5, 400}) {
            const auto colours = displayedColours(logo, step);
            ASSERT_EQ(colours.size(), static_cast<std::size_t>(logo.paletteSize));
            EXPECT_EQ(colours[0], want) << step;
            EXPECT_EQ(colours[1], displayedColour(hw, logo.paletteAt(step)[1])) << step;
        }
        // Entry 1 holds the file's entry 5 at step 4. Its change shows that the table really
        // turned while entry 0 stood still.
        EXPECT_NE(displayedColours(logo, 0)[1], displayedColours(logo, 4)[1]);
    }
}

} // namespace
} // namespace tavirel::test
