/*
 * Runs BuildFrames in a temporary tree and checks the frame files it writes and the calls it makes
 * on the window. A test first stores the source bitmap with logo(), at the path that selected
 * names, and then calls build(), which wraps the fixture's members in a FrameContext. The files
 * are compared with expectedFrame(), which works out the rotated colour table without using Rota,
 * and the window calls with what RecordingView kept. Rota has a test of its own at the end.
 */
#include "bitmap/FrameBuilder.h"
#include "bitmap/BmpFile.h"
#include "bitmap/FrameView.h"
#include "files/FileError.h"
#include "tests/support/ErrorCode.h"
#include "tests/support/TempSystem.h"
#include "tests/support/TempSystemTest.h"

#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <set>

namespace tavirel::test {
namespace {

// Records what the builder does to the window; images keep their shown state, picture and
// stacking so that the test can check what the user would see.
class RecordingView : public FrameView {
public:
    void SetProgressMax(double m) override { log.push_back("max " + num(m)); }
    // Progress values are kept apart from the log, so the order of the other calls can be compared
    // without them.
    void SetProgressValue(double v) override { values.push_back(v); }
    void ShowProgress(bool s) override { log.push_back(s ? "progress shown" : "progress hidden"); }
    void ShowPalettePanel(bool s) override { log.push_back(s ? "panel shown" : "panel hidden"); }
    void EnablePalettePanel(bool e) override {
        log.push_back(e ? "panel enabled" : "panel disabled");
    }
    void ProcessEvents() override { log.push_back("events"); }
    void SetHourglass(bool b) override { log.push_back(b ? "hourglass" : "default pointer"); }
    void HideImage(int i) override {
        shown[i] = false;
        // The hook lets a test change files on disk in the middle of a build.
        if (afterHide) afterHide(i);
    }
    void ShowImage(int i) override { shown[i] = true; }
    void BringImageToFront(int i) override { front = i; }
    void LoadImagePicture(int i, const std::string& path) override { pictures[i] = path; }

    static std::string num(double v) {
        // Keeps one digit after the point: 12 becomes "12.000000" and then "12.0".
        return std::to_string(v).substr(0, std::to_string(v).find('.') + 2);
    }

    std::vector<std::string> log;
    std::vector<double> values;
    std::map<int, bool> shown;
    std::map<int, std::string> pictures;
    // -1 means that no image was brought to the front, which keeps that apart from image 0.
    int front = -1;
    std::function<void(int)> afterHide;
};

class FrameBuilderTest : public TempSystemTest {
protected:
    std::int16_t animCountCopy = 0;
    RecordingView view;
    BmpHeader header;
    Palette palette{};
    std::string selected = dos("LOGOS\\anim.bmp");

    // frameFileName gives names without a folder, and frame() looks for them in the program
    // directory, so that directory has to be current before a build.
    void SetUp() override { files.MakeCurrent(files.ProgramDirectory()); }

    std::vector<std::uint8_t> logo(std::int32_t width, std::int32_t count) {
        return TempSystem::readBytes(
            world.bitmap(c / "LOGOS" / "anim.bmp", logoBitmap(width, count)));
    }
    void build(std::int16_t savedCount, std::int16_t paletteSize) {
        FrameContext context{files,      animCountCopy, view,   selected,
                             savedCount, paletteSize,   header, palette};
        BuildFrames(context);
    }
    fs::path frame(int f) const { return world.program() / frameFileName(f); }
};

// Frame f of count N holds the file's colour table with entries N..P-1 turned (f - N + 2) steps.
std::vector<std::uint8_t> expectedFrame(const std::vector<std::uint8_t>& file, int P, int N,
                                        int f) {
    auto out = file;
    // Frames before N - 1 are plain copies, as are all frames when nothing cycles (N is 0) or no
    // entry lies above the fixed ones (N equals P).
    if (N == 0 || f < N - 1 || N == P) return out;
    const int steps = f - N + 2;
    for (int j = 0; j < P - N; ++j) {
        // With P = 16 and N = 12, frame 11 is turned one step, so slot 12 takes entry 13 and slot
        // 15 wraps round to entry 12. Frame 14 is turned four steps, which is the file's own order
        // again.
        const int from = N + (j + steps) % (P - N);
        std::memcpy(out.data() + 54 + 4 * (N + j), file.data() + 54 + 4 * from, 4);
    }
    return out;
}

TEST_F(FrameBuilderTest, FrameContentsAndImagesForEachCount) {
    struct Case {
        std::int32_t width;
        int P, N;
    };
    const Case cases[] = {{640, 16, 12}, {320, 256, 1},   {640, 16, 15},
                          {640, 16, 16}, {320, 256, 256}, {640, 16, 0}};
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << "P=" << k.P << " N=" << k.N);
        const auto file = logo(k.width, k.N);
        // A fresh view for each case; otherwise images and pictures from the case before would
        // count in this one.
        view = RecordingView{};
        build(static_cast<std::int16_t>(k.N), static_cast<std::int16_t>(k.P));
        // Header and colour table of every frame; the pixels behind them are the file's own,
        // which every frame's length and two whole frames show.
        const std::size_t table = 54 + 4 * static_cast<std::size_t>(k.P);
        for (int f = 0; f < k.P; ++f) {
            const auto got = TempSystem::readBytes(frame(f), table);
            const auto want = expectedFrame(file, k.P, k.N, f);
            ASSERT_EQ(fs::file_size(frame(f)), file.size()) << f;
            const auto diff = std::mismatch(got.begin(), got.end(), want.begin());
            ASSERT_TRUE(diff.first == got.end())
                << "frame " << f << " differs at byte " << (diff.first - got.begin());
        }
        for (const int f : {0, k.P - 1})
            EXPECT_EQ(TempSystem::readBytes(frame(f)), expectedFrame(file, k.P, k.N, f)) << f;
        for (int f = 0; f < k.P; ++f) EXPECT_EQ(view.shown[f], k.N > 0 && f >= k.N - 1) << f;
        EXPECT_EQ(view.front, k.N == 0 ? 0 : k.N - 1);
        // Only frames N - 1 to P - 1 are loaded as pictures: five for N = 12 and P = 16, one when
        // N equals P.
        EXPECT_EQ(view.pictures.size(), k.N == 0 ? 0u : static_cast<std::size_t>(k.P - k.N + 1));
        EXPECT_EQ(animCountCopy, k.N);
        // Frame P - 2 has made a full round of P - N steps, and frame P - 1 one step more, so the
        // last frame equals the first rotated one.
        if (k.N > 0 && k.N < k.P) {
            EXPECT_EQ(TempSystem::readBytes(frame(k.P - 1)), TempSystem::readBytes(frame(k.N - 1)));
            EXPECT_EQ(TempSystem::readBytes(frame(k.P - 2)), file); // the file's own table
        }
    }
}

TEST_F(FrameBuilderTest, ExampleTableForSixteenEntriesAndCountTwelve) {
    const auto file = logo(640, 12);
    build(12, 16);
    const auto entry = [&](const std::vector<std::uint8_t>& bytes, int i) {
        std::uint32_t v;
        // Copied out because the table starts at byte 54, where a 32-bit value is not aligned.
        std::memcpy(&v, bytes.data() + 54 + 4 * i, 4);
        return v;
    };
    // One row for each frame from 11 to 15 and one column for each slot from 12 to 15; a value is
    // the entry of the source file that the slot must hold.
    const int table[5][4] = {
        {13, 14, 15, 12}, {14, 15, 12, 13}, {15, 12, 13, 14}, {12, 13, 14, 15}, {13, 14, 15, 12}};
    for (int f = 11; f <= 15; ++f) {
        const auto bytes = TempSystem::readBytes(frame(f));
        for (int i = 0; i < 12; ++i) EXPECT_EQ(entry(bytes, i), entry(file, i));
        for (int j = 0; j < 4; ++j)
            EXPECT_EQ(entry(bytes, 12 + j), entry(file, table[f - 11][j])) << f << " " << j;
    }
    EXPECT_EQ(view.pictures[11], "_Dmy11.bmp");
    EXPECT_EQ(frameFileName(7), "_Dmy7.bmp");
    EXPECT_EQ(frameFileName(255), "_Dmy255.bmp");
}

TEST_F(FrameBuilderTest, ProgressRunsPastItsMaximumAndTheBuildFinishes) {
    logo(640, 12);
    build(12, 16);
    // The bar starts at 0, rises by a half for each of the 16 copies up to 7.5, then jumps to the
    // frame numbers 11 to 15, of which the last three exceed the maximum of 12.
    std::vector<double> expected{0.0};
    for (int i = 0; i < 16; ++i) expected.push_back(i / 2.0);
    for (int f = 11; f <= 15; ++f) expected.push_back(f);
    EXPECT_EQ(view.values, expected);
    EXPECT_EQ(view.log, (std::vector<std::string>{
                            "max 12.0", "progress shown", "panel shown", "panel disabled", "events",
                            "hourglass", "progress hidden", "panel enabled", "default pointer"}));
}

TEST_F(FrameBuilderTest, AFrameThatCannotBeWrittenStaysAPlainCopy) {
    const auto file = logo(640, 12);
    view.afterHide = [&](int i) {
        // When image 15 is hidden, frame 13 is already copied but its colour table is not yet
        // rewritten, so only that second write fails.
        if (i == 15) TempSystem::setReadOnly(frame(13));
    };
    build(12, 16);
    EXPECT_EQ(TempSystem::readBytes(frame(13)), file);
    EXPECT_EQ(TempSystem::readBytes(frame(14)), expectedFrame(file, 16, 12, 14));
    EXPECT_EQ(TempSystem::readBytes(frame(15)), expectedFrame(file, 16, 12, 15));
    EXPECT_TRUE(view.shown[13]);
    EXPECT_EQ(view.log.back(), "default pointer");
}

TEST_F(FrameBuilderTest, AFailingCopyEndsTheBuildWithItsCode) {
    logo(640, 12);
    fs::create_directories(frame(5)); // a frame name taken by a directory
    EXPECT_EQ(codeOf([&] { build(12, 16); }), ErrCode::PathFileAccess);
    EXPECT_TRUE(fs::exists(frame(4)));
    // Copies are made in ascending order and stop at the failure: frame 4 exists, frame 6 does
    // not, and no picture has been loaded.
    EXPECT_FALSE(fs::exists(frame(6)));
    EXPECT_TRUE(view.pictures.empty());
    EXPECT_EQ(view.log.back(), "hourglass"); // the last step is skipped

    selected = dos("LOGOS\\missing.bmp");
    // Frame 5 is still taken by the directory, but the missing source is reported, so the build
    // fails before it gets that far.
    EXPECT_EQ(codeOf([&] { build(12, 16); }), ErrCode::FileNotFound);
}

TEST_F(FrameBuilderTest, ASecondBuildOverwritesTheFirst) {
    logo(320, 1);
    build(1, 256);
    // The new frames have a table of 16 entries instead of 256 and are 960 bytes shorter, so
    // overwriting must also cut off the old tail.
    const auto file = logo(640, 14);
    build(14, 16);
    for (int f = 0; f < 16; ++f)
        EXPECT_EQ(TempSystem::readBytes(frame(f)), expectedFrame(file, 16, 14, f)) << f;
    EXPECT_TRUE(fs::exists(frame(255))); // left from the larger build until the program ends
}

TEST(Rota, OneStepOverTheCyclingRange) {
    Palette p{};
    for (std::uint32_t i = 0; i < 16; ++i) p[i] = i;
    Rota(p, 16, 12);
    EXPECT_EQ(std::vector<std::uint32_t>(p.begin() + 10, p.begin() + 17),
              (std::vector<std::uint32_t>{10, 11, 13, 14, 15, 12, 0}));
    const Palette before = p;
    // With one cycling entry (15) or none (16) there is nothing to exchange, and the table must
    // stay as it is.
    Rota(p, 16, 15);
    Rota(p, 16, 16);
    EXPECT_EQ(p, before);
}

} // namespace
} // namespace tavirel::test
