/*
 * Converts generated pictures into boot logos and checks their geometry, colours, palette band and
 * file layout. Tests either call convertToLogo for the whole way from picture to file bytes, or
 * run fitToLogo and quantiseLogo one after the other to inspect the fitted pixels in between.
 * Finished bytes go through decodeLogo, which gives back the palette and one index per pixel.
 * Positions are measured by painting a source in known colours and taking the bounding box of a
 * colour in the result.
 */
#include "bitmap/LogoConverter.h"
#include "tests/support/TestPictures.h"

#include <cmath>
#include <gtest/gtest.h>
#include <omp.h>
#include <thread>

namespace tavirel::test {
namespace {

// Packs red, green and blue as 0xRRGGBB, the form in which the tests write colours, and leaves
// alpha out.
std::uint32_t at(const RgbaImage& image, int x, int y) {
    const std::uint8_t* p = image.pixels.data() + static_cast<std::size_t>(y * image.width + x) * 4;
    return static_cast<std::uint32_t>(p[0]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 | p[2];
}

// The extent of the pixels of `colour` (within a small tolerance) in a fitted picture.
struct Box {
    // The start values are inverted so that the first match sets all four sides. Without a match
    // right stays -1, which tests use as the sign that a colour is absent. The order left, top,
    // right, bottom matters to the braced boxes in the letterbox table.
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
};
// One box surrounds all matches, even separate ones: bars above and below a picture give a box
// over the full height. A tolerance of 0 takes exact matches only.
Box extentOf(const RgbaImage& image, std::uint32_t colour, int tolerance = 60) {
    Box box;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (channelDistance(at(image, x, y), colour) <= tolerance) {
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x);
                box.top = std::min(box.top, y);
                box.bottom = std::max(box.bottom, y);
            }
    return box;
}

// A black disc in the middle of a white picture of any shape.
RgbaImage discPicture(int width, int height, int radius) {
    RgbaImage image = solidPicture(width, height, 0xFFFFFF);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (std::hypot(x + 0.5 - width / 2.0, y + 0.5 - height / 2.0) < radius)
                for (int k = 0; k < 3; ++k)
                    image.pixels[static_cast<std::size_t>(y * width + x) * 4 +
                                 static_cast<std::size_t>(k)] = 0;
    return image;
}

// Options not set here keep their defaults, so a test changes only what it is about.
ConvertOptions optionsFor(int width, LogoFit fit = LogoFit::Fill) {
    ConvertOptions o;
    o.width = width;
    o.fit = fit;
    return o;
}

TEST(LogoConverterTest, LogoBytesAreWhatTheProgramReads) {
    for (const int width : {320, 640}) {
        const auto bytes = convertToLogo(landscapePicture(800, 600), optionsFor(width));
        const DecodedLogo logo = decodeLogo(bytes); // bottom-up, uncompressed, exact layout
        EXPECT_EQ(logo.width, width);
        EXPECT_EQ(logo.height, 400);
        EXPECT_EQ(logo.bitCount, width == 320 ? 8 : 4);
        EXPECT_EQ(logo.palette.size(), width == 320 ? 256u : 16u);
        EXPECT_EQ(logo.clrImportant, 0);
    }
}

// On the 4:3 boot screen a 320 x 400 pixel is 5:3 and a 640 x 400 pixel 5:6, so a round disc
// must come out 0.6 or 1.2 times as many pixels wide as high, whatever the source's shape.
TEST(LogoConverterTest, DiscsStayRoundOnTheScreenInBothFormatsAndFits) {
    struct Case {
        int sourceW, sourceH;
    };
    // Wider than, taller than and equal to the 4:3 screen, so that each fit has to crop or pad in
    // either direction, or not at all.
    const Case sources[] = {{1600, 900}, {600, 1200}, {800, 600}};
    for (const int width : {320, 640})
        for (const LogoFit fit : {LogoFit::Fill, LogoFit::Letterbox})
            for (const Case& s : sources) {
                ConvertOptions o = optionsFor(width, fit);
                // Magenta is far from the disc's black, so bars are not measured as part of the
                // disc.
                o.background = 0xFF00FF;
                // The radius of a sixth of the height keeps the disc whole under Fill. A 600 x
                // 1200 source is cut to 600 x 450 there, and the disc is 400 across.
                const RgbaImage fitted =
                    fitToLogo(discPicture(s.sourceW, s.sourceH, s.sourceH / 6), o);
                ASSERT_EQ(fitted.width, width);
                ASSERT_EQ(fitted.height, 400);
                // The wide tolerance takes in the darker part of the blended rim, so the box
                // follows the disc's edge and not just its fully black core.
                const Box disc = extentOf(fitted, 0x000000, 127);
                const double ratio = static_cast<double>(disc.width()) / disc.height();
                EXPECT_NEAR(ratio, width == 320 ? 0.6 : 1.2, 0.04)
                    << width << " " << static_cast<int>(fit) << " " << s.sourceW << "x"
                    << s.sourceH;
                // Pixel positions count from 0, so the middle of 320 columns is 159.5 and that of
                // 400 rows 199.5. Cropping and padding must therefore be equal on both sides.
                EXPECT_NEAR((disc.left + disc.right) / 2.0, (width - 1) / 2.0, 1.0);
                EXPECT_NEAR((disc.top + disc.bottom) / 2.0, 199.5, 1.0);
            }
}

TEST(LogoConverterTest, LetterboxPadsWithTheBackgroundAndFillCropsToTheScreen) {
    struct Case {
        int sourceW, sourceH;
        LogoFit fit;
        int width;
        Box picture; // where the source lands on the logo
    };
    // A 16:9 picture is 300 of 400 rows high on a 4:3 screen; a 3:4 one is 9/16 of the width.
    // clang-format off
    const Case cases[] = {
        {1600,  900, LogoFit::Letterbox, 320, {0,    50, 319, 349}},
        {1600,  900, LogoFit::Letterbox, 640, {0,    50, 639, 349}},
        { 600,  800, LogoFit::Letterbox, 320, {70,    0, 249, 399}},
        { 600,  800, LogoFit::Letterbox, 640, {140,   0, 499, 399}},
        {1600,  900, LogoFit::Fill,      320, {0,     0, 319, 399}},
        { 600,  800, LogoFit::Fill,      640, {0,     0, 639, 399}},
    };
    // clang-format on
    for (const Case& k : cases) {
        // The expected boxes follow from equal bars: 300 rows leave 100, so the picture covers
        // rows 50 to 349. At width 320 a 3:4 picture takes 180 columns, which leaves 70 on each
        // side and covers columns 70 to 249.
        ConvertOptions o = optionsFor(k.width, k.fit);
        o.background = 0xFF00FF;
        const RgbaImage fitted = fitToLogo(solidPicture(k.sourceW, k.sourceH, 0x00C800), o);
        // Tolerance 0 demands sharp edges: a row or column blended with the background would not
        // count and would shrink the box.
        const Box green = extentOf(fitted, 0x00C800, 0);
        EXPECT_EQ(green.left, k.picture.left) << k.sourceW << "x" << k.sourceH << " " << k.width;
        EXPECT_EQ(green.top, k.picture.top);
        EXPECT_EQ(green.right, k.picture.right);
        EXPECT_EQ(green.bottom, k.picture.bottom);
        const Box bars = extentOf(fitted, 0xFF00FF, 0);
        if (k.fit == LogoFit::Fill) {
            EXPECT_EQ(bars.right, -1) << "fill leaves no bars";
        } else {
            EXPECT_GT(bars.width() * bars.height(), 0);
        }
    }

    // Fill cuts the sides of a wide picture away: red edges 150 of 1600 columns wide are gone.
    RgbaImage wide = solidPicture(1600, 900, 0x00C800);
    // The comma joins both writes into the one statement under the if. Green drops to 0 and red
    // rises to 255, which turns 0x00C800 into 0xFF0000.
    for (int y = 0; y < 900; ++y)
        for (int x = 0; x < 1600; ++x)
            if (x < 150 || x >= 1450)
                wide.pixels[static_cast<std::size_t>(y * 1600 + x) * 4 +
                            1] = 0,
                            wide.pixels[static_cast<std::size_t>(y * 1600 + x) * 4] = 255;
    // A 4:3 cut from 900 rows is 1200 columns wide, so 200 go on each side. That is 50 more than
    // the red edge, which leaves room for the scaling filter.
    EXPECT_EQ(extentOf(fitToLogo(wide, optionsFor(320)), 0xFF0000, 40).right, -1);
    EXPECT_EQ(extentOf(fitToLogo(wide, optionsFor(320, LogoFit::Letterbox)), 0xFF0000, 40).left, 0);
}

TEST(LogoConverterTest, TheBandKeepsTheLastEntriesAndItsRows) {
    struct Case {
        int width, band;
        BandPlace place;
    };
    const Case cases[] = {{320, 64, BandPlace::Bottom},
                          {320, 1, BandPlace::Top},
                          {320, 32, BandPlace::Top},
                          {640, 4, BandPlace::Bottom},
                          {640, 8, BandPlace::Top}};
    for (const Case& k : cases) {
        // Band sizes run from a single entry up to 64 at width 320 and 8 at width 640.
        ConvertOptions o = optionsFor(k.width);
        o.band = k.band;
        o.bandPlace = k.place;
        const DecodedLogo logo = decodeLogo(convertToLogo(portraitPicture(640, 480), o));
        const int paletteSize = k.width == 320 ? 256 : 16;
        // The band holds the last entries of the palette: 4 of 16 begin at entry 12. The file
        // stores this number as clrImportant, which is the count of entries that stay still.
        const int first = paletteSize - k.band;
        EXPECT_EQ(logo.clrImportant, first) << k.width << " " << k.band;
        // The band runs out from bandFrom and back again, entry by entry.
        EXPECT_EQ(logo.palette[static_cast<std::size_t>(first)], o.bandFrom);
        // The run is symmetric around its middle. With 4 entries from 12 on, entry 14 is bandTo
        // while 13 and 15 are equal. A single entry has only the start colour.
        if (k.band >= 4) {
            EXPECT_EQ(logo.palette[static_cast<std::size_t>(first + k.band / 2)], o.bandTo);
            EXPECT_EQ(logo.palette[static_cast<std::size_t>(first + 1)],
                      logo.palette[static_cast<std::size_t>(paletteSize - 1)]);
        }
        // Row 0 of the decoded index is the top of the picture.
        const int bandTop = k.place == BandPlace::Top ? 0 : 400 - kBandRows;
        std::vector<bool> bandUsed(static_cast<std::size_t>(k.band), false);
        for (int y = 0; y < 400; ++y)
            for (int x = 0; x < k.width; ++x) {
                const int index = logo.index[static_cast<std::size_t>(y * k.width + x)];
                const bool inBand = y >= bandTop && y < bandTop + kBandRows;
                // The picture never uses a band entry, or it would turn with the band.
                ASSERT_EQ(index >= first, inBand) << x << "," << y;
                if (inBand) bandUsed[static_cast<std::size_t>(index - first)] = true;
            }
        // A band entry that no pixel uses would leave a gap in the moving colours.
        for (int j = 0; j < k.band; ++j) EXPECT_TRUE(bandUsed[static_cast<std::size_t>(j)]) << j;
    }
}

TEST(LogoConverterTest, OptionsOutOfRangeAreRefused) {
    const RgbaImage picture = solidPicture(4, 4, 0x808080);
    ConvertOptions o;
    // One more than the largest band converted in the band test; 9 below is likewise one past the
    // 8 that works at width 640.
    o.band = 65;
    EXPECT_THROW(convertToLogo(picture, o), ConvertError);
    // Fresh options each time, so that a single wrong value causes the refusal.
    o = optionsFor(640);
    o.band = 9;
    EXPECT_THROW(convertToLogo(picture, o), ConvertError);
    o = optionsFor(800);
    EXPECT_THROW(convertToLogo(picture, o), ConvertError);
    EXPECT_THROW(convertToLogo(RgbaImage{}, optionsFor(320)), ConvertError);
    RgbaImage shortData = picture;
    // A 4 x 4 picture needs 64 bytes; with 63 the size no longer fits the dimensions.
    shortData.pixels.pop_back();
    EXPECT_THROW(convertToLogo(shortData, optionsFor(320)), ConvertError);
}

TEST(LogoConverterTest, QualityOfThe320FormatWithoutABand) {
    const RgbaImage pictures[] = {landscapePicture(1600, 1200), portraitPicture(1024, 1365)};
    for (const RgbaImage& picture : pictures) {
        const ConvertOptions o = optionsFor(320);
        const RgbaImage fitted = fitToLogo(picture, o);
        // Measured against the fitted picture and not the source, so the figure holds the loss
        // from quantising alone and none from scaling.
        const double db = psnr(decodeLogo(quantiseLogo(fitted, o)), fitted);
        std::cout << "PSNR 320: " << db << " dB\n";
        EXPECT_GE(db, 36.0);
    }
}

TEST(LogoConverterTest, TinyAndExtremeSources) {
    for (const int width : {320, 640})
        for (const LogoFit fit : {LogoFit::Fill, LogoFit::Letterbox}) {
            ConvertOptions o = optionsFor(width, fit);
            o.background = 0x000000;
            // One pixel fills the whole logo in its colour, or a centred square when
            // letterboxed.
            const RgbaImage one = fitToLogo(solidPicture(1, 1, 0x0AC81E), o);
            // Tolerance 0 means that scaling up a single pixel must give its colour back
            // unchanged.
            const Box box = extentOf(one, 0x0AC81E, 0);
            if (fit == LogoFit::Fill) {
                EXPECT_EQ(box.width(), width);
                EXPECT_EQ(box.height(), 400);
            } else {
                EXPECT_EQ(box.height(), 400);
                // A square on a 4:3 screen takes three quarters of the width: 240 of 320 or 480 of
                // 640 columns.
                EXPECT_EQ(box.width(), width * 3 / 4);
            }
            const DecodedLogo logo = decodeLogo(quantiseLogo(one, o));
            // The centre lies inside the picture under both fits. The small tolerance is for the
            // palette.
            EXPECT_LE(channelDistance(logo.rgb(width / 2, 200), 0x0AC81E), 2);

            // A strip 1000 times as wide as high: a sliver of it, or one row of all of it.
            const RgbaImage strip = fitToLogo(landscapePicture(10000, 10), o);
            EXPECT_EQ(strip.width, width);
            if (fit == LogoFit::Letterbox) {
                // The strip is about half a row high at this scale, and the bars above and below
                // it make the black box span the whole logo.
                EXPECT_EQ(extentOf(strip, 0x000000, 0).height(), 400);
                EXPECT_EQ(extentOf(strip, 0x000000, 0).width(), width);
            }
            EXPECT_NO_THROW(decodeLogo(quantiseLogo(strip, o)));
        }
}

TEST(LogoConverterTest, TransparencyShowsTheBackground) {
    RgbaImage picture = solidPicture(40, 30, 0xFF0000, 255);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            const std::size_t i = static_cast<std::size_t>(y * 40 + x) * 4 + 3;
            // The source is 4:3, so nothing is cropped and each pixel covers 8 columns and 13 1/3
            // rows. The clear half is red underneath, so it would show if alpha were ignored.
            picture.pixels[i] = x < 20 ? 0 : (y < 15 ? 255 : 128);
        }
    ConvertOptions o = optionsFor(320);
    o.background = 0xFFFFFF;
    const RgbaImage fitted = fitToLogo(picture, o);
    EXPECT_EQ(at(fitted, 40, 200), 0xFFFFFFu);                     // clear: the background
    EXPECT_EQ(at(fitted, 280, 50), 0xFF0000u);                     // opaque red
    // Column 35 and row 26 of the source have alpha 128. White adds 255 * 127 / 255 = 127 to green
    // and blue, which gives 0xFF7F7F.
    EXPECT_LE(channelDistance(at(fitted, 280, 350), 0xFF7F7F), 1); // half red over white
    const DecodedLogo logo = decodeLogo(quantiseLogo(fitted, o));
    EXPECT_LE(channelDistance(logo.rgb(40, 200), 0xFFFFFF), 2);
    EXPECT_LE(channelDistance(logo.rgb(280, 50), 0xFF0000), 2);
}

// The quantiser's threads are set for the thread that converts, as a worker of the window's
// convert dialog does, and the same bytes come out whatever the count.
TEST(LogoConverterTest, TheQuantiserRunsOnTheThreadCountChosenForItsCaller) {
    const ConvertOptions o = optionsFor(320);
    const RgbaImage fitted = fitToLogo(landscapePicture(400, 300), o);
    int threadsAfter = 0;
    std::vector<std::uint8_t> logo;
    // OpenMP keeps the thread count per calling thread, so it has to be read inside the worker.
    // The test reads the results only after join().
    std::thread worker([&] {
        logo = quantiseLogo(fitted, o);
        threadsAfter = omp_get_max_threads();
    });
    worker.join();
    EXPECT_EQ(threadsAfter, kQuantiserThreads);
    // The order in which threads finish must not influence the palette or the indices, or the
    // bytes would differ here.
    EXPECT_EQ(quantiseLogo(fitted, o, 4), logo);
}

} // namespace
} // namespace tavirel::test
