// Where the boot screen stands on an output and how its pixels spread over it.
#include "bitmap/ScreenShape.h"

#include <gtest/gtest.h>
#include <numeric>

namespace tavirel::test {
namespace {

TEST(ScreenShapeTest, TheLargest43RectangleCentredOnEachScreen) {
    struct Case {
        const char* name;
        int w, h;
        ScreenRect want;
    };
    // clang-format off
    const Case cases[] = {
        {"4:3",      1600, 1200, {  0,   0, 1600, 1200}},
        {"4:3 VGA",   640,  480, {  0,   0,  640,  480}},
        {"16:9",     1920, 1080, {240,   0, 1440, 1080}},
        {"16:9 odd", 1366,  768, {171,   0, 1024,  768}},
        {"16:10",    1680, 1050, {140,   0, 1400, 1050}},
        {"5:4",      1280, 1024, {  0,  32, 1280,  960}},
        {"portrait", 1080, 1920, {  0, 555, 1080,  810}},
        {"tiny",        3,    2, {  0,   0,    2,    2}},
        {"empty",       0,    0, {  0,   0,    0,    0}},
    };
    // clang-format on
    for (const Case& k : cases) {
        // For 1366 x 768 the height limits: 768 * 4 / 3 = 1024 columns, and (1366 - 1024) / 2 =
        // 171 on the left. For 1080 x 1920 the width does: 1080 * 3 / 4 = 810 rows, (1920 - 810) /
        // 2 = 555 above.
        const ScreenRect r = displayRect(k.w, k.h);
        EXPECT_EQ(r, k.want) << k.name << ": " << r.x << "," << r.y << " " << r.width << "x"
                             << r.height;
        // Never outside the output, and 4:3 to the pixel.
        EXPECT_LE(r.x + r.width, k.w) << k.name;
        EXPECT_LE(r.y + r.height, k.h) << k.name;
        // Cross-multiplied to stay in integers. Rounding leaves a small difference: the tiny
        // screen gives 2 * 3 - 2 * 4 = -2.
        EXPECT_LE(std::abs(r.width * 3 - r.height * 4), 4) << k.name;
    }
}

TEST(ScreenShapeTest, IntegerFactorsWhereTheyFitAnEvenSpreadOtherwise) {
    struct Case {
        int source, target;
    };
    const Case cases[] = {{320, 1600}, {400, 1200}, {320, 640}, {400, 480}, {320, 1440},
                          {400, 1080}, {640, 1600}, {400, 400}, {640, 480}, {400, 7}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.source << " over " << k.target);
        const std::vector<int> edges = pixelEdges(k.source, k.target);
        // One edge more than there are pixels: source pixel i covers the targets from edges[i] up
        // to, not including, edges[i + 1]. Asserted, because the loop below indexes up to
        // edges[source].
        ASSERT_EQ(edges.size(), static_cast<std::size_t>(k.source) + 1);
        EXPECT_EQ(edges.front(), 0);
        EXPECT_EQ(edges.back(), k.target);
        // Zero when shrinking: 400 over 7 gives spans of 0 or 1, so many source pixels show
        // nowhere and the loop over their targets does not run.
        const int low = k.target / k.source;
        for (int i = 0; i < k.source; ++i) {
            const int span =
                edges[static_cast<std::size_t>(i + 1)] - edges[static_cast<std::size_t>(i)];
            if (k.target % k.source == 0) {
                EXPECT_EQ(span, low) << i;
            } else {
                EXPECT_TRUE(span == low || span == low + 1) << i << ": " << span;
            }
            // Evenly: each edge within one pixel of where the exact scale puts it.
            const double exact = static_cast<double>(i) * k.target / k.source;
            // Sizes alone would let all the wider spans gather at one end; this bound spreads them
            // over the whole length.
            EXPECT_LT(std::abs(edges[static_cast<std::size_t>(i)] - exact), 1.0) << i;
            // Every target pixel of the span shows this source pixel, and only those.
            for (int t = edges[static_cast<std::size_t>(i)];
                 t < edges[static_cast<std::size_t>(i + 1)]; ++t)
                EXPECT_EQ(sourcePixel(t, k.source, k.target), i) << t;
        }
    }
    // 320 x 400 on 1600 x 1200 is 5 x 3; on 640 x 480 columns are doubled and every fifth row.
    const auto rows = pixelEdges(400, 480);
    // With spans of 1 or 2 only, the 480 - 400 = 80 extra rows mean exactly 80 doubled ones.
    int doubled = 0;
    for (int i = 0; i < 400; ++i)
        doubled += rows[static_cast<std::size_t>(i + 1)] - rows[static_cast<std::size_t>(i)] == 2;
    EXPECT_EQ(doubled, 80);
    // Each group of five source rows must cover 5 * 480 / 400 = 6 target rows, so no group has two
    // doubled rows and none goes without.
    for (int i = 0; i + 5 <= 400; i += 5)
        EXPECT_EQ(rows[static_cast<std::size_t>(i + 5)] - rows[static_cast<std::size_t>(i)], 6)
            << i;
}

TEST(ScreenShapeTest, SpreadIndicesIsNearestNeighbourIntoAStridedTarget) {
    // Neither 17 / 7 nor 12 / 5 is whole, so both directions take the uneven path, and a stride of
    // 20 leaves three bytes after each row.
    const int sw = 7, sh = 5, tw = 17, th = 12, stride = 20;
    std::vector<std::uint8_t> source(sw * sh);
    // The values 1 to 35 all differ and none equals the filler 0xEE (238), so a wrongly chosen
    // pixel or an unwritten byte shows up.
    std::iota(source.begin(), source.end(), std::uint8_t{1});
    std::vector<std::uint8_t> target(static_cast<std::size_t>(stride * th), 0xEE);
    spreadIndices(source.data(), sw, sh, target.data(), tw, th, stride);
    for (int y = 0; y < th; ++y)
        for (int x = 0; x < stride; ++x) {
            const std::uint8_t got = target[static_cast<std::size_t>(y * stride + x)];
            if (x >= tw) {
                EXPECT_EQ(got, 0xEE) << "beyond the row at " << x << "," << y;
            } else {
                EXPECT_EQ(got, source[static_cast<std::size_t>(sourcePixel(y, sh, th) * sw +
                                                               sourcePixel(x, sw, tw))])
                    << x << "," << y;
            }
        }
}

} // namespace
} // namespace tavirel::test
