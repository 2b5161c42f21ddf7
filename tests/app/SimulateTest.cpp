// `tavirel simulate`, run as the built program in a world of its own without a display (on
// Windows tavirelc.exe, under Wine): the GIF it writes is read back with giflib and checked
// frame by frame against the logo as an independent reader decodes it, the hardware's colour
// rules and the clock's pace, and its text screens against the glyphs the Linux build draws.
#include "tests/app/GifReading.h"
#include "tests/support/BootPixels.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TempSystem.h"
#include "tests/support/TestPictures.h"

#include <gtest/gtest.h>
#include <map>
#include <numeric>

namespace tavirel::test {
namespace {

// A start logo whose bottom rows hold entries 248..255, which rotate: eight states.
IndexedBitmap bandLogo() {
    IndexedBitmap p = logoBitmap(320, 248);
    p.pixel = [](int x, int y) {
        return static_cast<std::uint8_t>(y >= 360 ? 248 + (x / 40) % 8 : (x / 8 + y / 8) % 200);
    };
    return p;
}

class SimulateTest : public ::testing::Test {
protected:
    SimulateTest() {
        // The paths of the tests are written on C:, which is the system's own on Windows.
        letter = world.freeLetter();
        c = world.drive(letter);
        TempSystem::bitmap(c / "LOGO.SYS", logoBitmap(320));
        TempSystem::bitmap(c / "WINDOWS" / "LOGOW.SYS", logoBitmap(320, 100));
        TempSystem::bitmap(c / "WINDOWS" / "LOGOS.SYS", logoBitmap(320, 200));
        TempSystem::writeText(c / "MSDOS.SYS", "[Options]\r\nBootGUI=1\r\nBootDelay=1\r\n");
        band = TempSystem::bitmap(c / "LOGOS" / "band.bmp", bandLogo());
        still = TempSystem::bitmap(c / "LOGOS" / "still.bmp", logoBitmap(320));
        pc98 = TempSystem::bitmap(c / "LOGOS" / "pc98.bmp", logoBitmap(640, 12));
        TempSystem::writeText(c / "LOGOS" / "broken.bmp", "not a bitmap at all");
    }

    ProgramRun run(QStringList args) const {
        for (QString& arg : args) arg = onDrive(arg);
        return program.run(args);
    }
    ReadGif simulate(const QStringList& args) {
        const ProgramRun r =
            run(QStringList{"simulate"} + args + QStringList{"--gif", "C:\\out.gif", "--force"});
        EXPECT_EQ(r.code, 0) << args.join(' ').toStdString() << "\n" << r.err;
        lastErr = r.err;
        return readGif((c / "out.gif").string());
    }

    QString onDrive(const QString& text) const {
        return QString::fromStdString(onDriveOf(letter, text.toStdString()));
    }

    TempSystem world;
    const WorldProgram program{world, TAVIREL_PROGRAM};
    char letter = 'C';
    fs::path c, band, still, pc98;
    std::string lastErr;
};

// How many pixels of an output frame differ from the logo after `step` rotation steps, shown
// on the largest 4:3 rectangle of the frame's size.
int wrongPixels(const QImage& shown, const DecodedLogo& logo, int step) {
    const QSize size = shown.size();
    const int w = std::min(size.width(), size.height() * 4 / 3), h = w * 3 / 4;
    const QRect picture((size.width() - w) / 2, (size.height() - h) / 2, w, h);
    return test::wrongPixels(shown, logo, step, picture);
}

// Grey letters, and nothing else, on a black screen.
bool isTextScreen(const QImage& shown) {
    int grey = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            const QRgb p = shown.pixel(x, y) | 0xFF000000;
            if (p == 0xFFAAAAAA)
                ++grey;
            else if (p != 0xFF000000)
                return false;
        }
    return grey > 100;
}

void expectNoFrameTwiceInARow(const ReadGif& gif) {
    for (std::size_t i = 0; i < gif.shown.size(); ++i) {
        const std::size_t next = (i + 1) % gif.shown.size();
        if (next != i) {
            EXPECT_NE(gif.shown[i], gif.shown[next]) << "frames " << i << " and " << next;
        }
    }
}

TEST_F(SimulateTest, TheStartTextThenOneTurnOfTheLogoAtItsPaceAndColours) {
    const ReadGif gif = simulate({"C:\\LOGOS\\band.bmp"});
    const DecodedLogo logo = decodeLogo(TempSystem::readBytes(band));
    EXPECT_TRUE(gif.loops);
    EXPECT_EQ(gif.screen, QSize(640, 480));
    // BootDelay=1 of MSDOS.SYS, then the eight states of the band, 100 ms each.
    ASSERT_EQ(gif.shown.size(), 9u);
    EXPECT_EQ(gif.delaysCs, (std::vector<int>{100, 10, 10, 10, 10, 10, 10, 10, 10}));
    EXPECT_TRUE(isTextScreen(gif.shown[0]));
    EXPECT_EQ(gif.rects[0], QRect(0, 0, 640, 480));
    EXPECT_EQ(gif.rects[1], QRect(0, 0, 640, 480)) << "the logo appears whole";
    for (int step = 0; step < 8; ++step)
        EXPECT_EQ(wrongPixels(gif.shown[static_cast<std::size_t>(step + 1)], logo, step), 0)
            << step;
    // A step draws only the band again, the rows of the entries that rotate.
    for (std::size_t i = 2; i < gif.rects.size(); ++i)
        EXPECT_EQ(gif.rects[i], QRect(0, 360 * 480 / 400, 640, 480 - 360 * 480 / 400)) << i;
    expectNoFrameTwiceInARow(gif);
}

TEST_F(SimulateTest, SecondsAndSizeAsAsked) {
    struct Case {
        QStringList args;
        QSize screen;
        int totalCs;
        std::size_t frames;
    };
    const Case cases[] = {
        // 1 s of text, then 10.5 steps: the last one cut short.
        {{"--seconds", "2.05"}, {640, 480}, 205, 12},
        {{"--size", "1600x1200", "--seconds", "1.3"}, {1600, 1200}, 130, 4},
        {{"--size", "1920x1080", "--seconds", "1.25"}, {1920, 1080}, 125, 4},
    };
    const DecodedLogo logo = decodeLogo(TempSystem::readBytes(band));
    for (const Case& k : cases) {
        SCOPED_TRACE(k.args.join(' ').toStdString());
        const ReadGif gif = simulate(QStringList{"C:\\LOGOS\\band.bmp"} + k.args);
        EXPECT_EQ(gif.screen, k.screen);
        EXPECT_EQ(std::accumulate(gif.delaysCs.begin(), gif.delaysCs.end(), 0), k.totalCs);
        ASSERT_EQ(gif.shown.size(), k.frames);
        EXPECT_TRUE(isTextScreen(gif.shown[0]));
        if (k.frames > 1) {
            EXPECT_EQ(wrongPixels(gif.shown[1], logo, 0), 0);
            EXPECT_EQ(wrongPixels(gif.shown.back(), logo, static_cast<int>(k.frames) - 2), 0);
        }
        expectNoFrameTwiceInARow(gif);
    }
}

TEST_F(SimulateTest, StillLogosNoLogoAndThePc98) {
    // A logo that does not cycle: one picture for the time it is held.
    ReadGif gif = simulate({"C:\\LOGOS\\still.bmp"});
    EXPECT_EQ(gif.delaysCs, (std::vector<int>{100, 300}));
    EXPECT_EQ(wrongPixels(gif.shown[1], decodeLogo(TempSystem::readBytes(still)), 0), 0);
    // The PC-98's logo in its 4-bit colours: entries 12..15 turn in four steps.
    gif = simulate({"C:\\LOGOS\\pc98.bmp", "--size", "1280x720"});
    const DecodedLogo logo = decodeLogo(TempSystem::readBytes(pc98));
    ASSERT_EQ(gif.shown.size(), 5u);
    for (int step = 0; step < 4; ++step)
        EXPECT_EQ(wrongPixels(gif.shown[static_cast<std::size_t>(step + 1)], logo, step), 0)
            << step;
    expectNoFrameTwiceInARow(gif);
    // Logo=0: the text screen alone, and a note saying why.
    TempSystem::writeText(c / "MSDOS.SYS", "[Options]\r\nLogo=0\r\n");
    gif = simulate({"C:\\LOGOS\\band.bmp"});
    EXPECT_EQ(gif.delaysCs, (std::vector<int>{300}));
    EXPECT_TRUE(isTextScreen(gif.shown[0]));
    EXPECT_NE(lastErr.find("Logo=0"), std::string::npos) << lastErr;
    // Without MSDOS.SYS the text screen stands 2 s.
    fs::remove(c / "MSDOS.SYS");
    gif = simulate({"C:\\LOGOS\\still.bmp"});
    EXPECT_EQ(gif.delaysCs, (std::vector<int>{200, 300}));
}

TEST_F(SimulateTest, TheShutdownWaitsThenThePowerOffScreenOrItsSentence) {
    const DecodedLogo wait = decodeLogo(TempSystem::readBytes(c / "WINDOWS" / "LOGOW.SYS"));
    const DecodedLogo off = decodeLogo(TempSystem::readBytes(c / "WINDOWS" / "LOGOS.SYS"));
    const DecodedLogo mine = decodeLogo(TempSystem::readBytes(band));
    // FILE as the wait screen, the installed power-off screen after it; never cycling.
    ReadGif gif = simulate({"C:\\LOGOS\\band.bmp", "--screen", "wait"});
    ASSERT_EQ(gif.shown.size(), 2u);
    EXPECT_EQ(gif.delaysCs, (std::vector<int>{300, 300}));
    EXPECT_EQ(wrongPixels(gif.shown[0], mine, 0), 0);
    EXPECT_EQ(wrongPixels(gif.shown[1], off, 0), 0);
    // FILE as the power-off screen after the installed wait screen.
    gif = simulate({"C:\\LOGOS\\band.bmp", "--screen", "shutdown"});
    ASSERT_EQ(gif.shown.size(), 2u);
    EXPECT_EQ(wrongPixels(gif.shown[0], wait, 0), 0);
    EXPECT_EQ(wrongPixels(gif.shown[1], mine, 0), 0);
    // Without logos.sys the machine writes its sentence on the text screen; a note says so.
    fs::remove(c / "WINDOWS" / "LOGOS.SYS");
    gif = simulate({"C:\\LOGOS\\band.bmp", "--screen", "wait", "--seconds", "10"});
    ASSERT_EQ(gif.shown.size(), 2u);
    EXPECT_EQ(gif.delaysCs, (std::vector<int>{300, 700}));
    EXPECT_TRUE(isTextScreen(gif.shown[1]));
    EXPECT_NE(lastErr.find("logos.sys is not there"), std::string::npos) << lastErr;
    // A wait screen that is no logo is left out.
    TempSystem::writeText(c / "WINDOWS" / "LOGOW.SYS", "broken");
    gif = simulate({"C:\\LOGOS\\band.bmp", "--screen", "shutdown"});
    ASSERT_EQ(gif.shown.size(), 1u);
    EXPECT_EQ(wrongPixels(gif.shown[0], mine, 0), 0);
    EXPECT_NE(lastErr.find("(error 481)"), std::string::npos) << lastErr;
}

// Without FILE the disk's own logos show. Where it has no LOGO.SYS, as Windows 95 installs
// itself, the machine shows the logo Windows carries itself, and the GIF a stand-in for it,
// drawn by the program: its band turns, the rest of it stays, and a note says what it is.
TEST_F(SimulateTest, WithoutFileTheDisksOwnLogosAndAStandInForWindowsOwn) {
    const DecodedLogo installed = decodeLogo(TempSystem::readBytes(c / "LOGO.SYS"));
    ReadGif gif = simulate({});
    EXPECT_EQ(gif.delaysCs, (std::vector<int>{100, 300}));
    EXPECT_EQ(wrongPixels(gif.shown[1], installed, 0), 0);
    gif = simulate({"--screen", "shutdown"});
    ASSERT_EQ(gif.shown.size(), 2u);
    EXPECT_EQ(wrongPixels(gif.shown[0],
                          decodeLogo(TempSystem::readBytes(c / "WINDOWS" / "LOGOW.SYS")), 0),
              0);
    EXPECT_EQ(wrongPixels(gif.shown[1],
                          decodeLogo(TempSystem::readBytes(c / "WINDOWS" / "LOGOS.SYS")), 0),
              0);

    fs::remove(c / "LOGO.SYS");
    gif = simulate({});
    EXPECT_NE(lastErr.find("logo.sys is not there: Windows 95 shows its own logo, here a "
                           "stand-in for it drawn by Tavirel"),
              std::string::npos)
        << lastErr;
    // The text screen for BootDelay=1, then one turn of the band: 32 steps of 100 ms.
    ASSERT_EQ(gif.shown.size(), 33u);
    EXPECT_EQ(gif.delaysCs.front(), 100);
    EXPECT_EQ(std::accumulate(gif.delaysCs.begin() + 1, gif.delaysCs.end(), 0), 320);
    EXPECT_TRUE(isTextScreen(gif.shown[0]));
    EXPECT_FALSE(isTextScreen(gif.shown[1]));
    EXPECT_EQ(gif.rects[1], QRect(0, 0, 640, 480)) << "the stand-in appears whole";
    const int bandTop = 480 * (400 - 24) / 400; // its last 24 rows of 400
    for (std::size_t i = 2; i < gif.rects.size(); ++i) {
        EXPECT_GE(gif.rects[i].top(), bandTop - 1) << i;
        EXPECT_EQ(gif.rects[i].bottom(), 479) << i;
    }
    int white = 0, blue = 0;
    for (int y = 0; y < bandTop; ++y)
        for (int x = 0; x < 640; ++x) {
            const QRgb p = gif.shown[1].pixel(x, y);
            white += (p | 0xFF000000) == 0xFFFFFFFF;
            blue += qBlue(p) > qRed(p) + 20;
        }
    EXPECT_GT(white, 500) << "its words";
    EXPECT_GT(blue, 640 * bandTop / 2) << "a sky";
    expectNoFrameTwiceInARow(gif);

    // Logo=0: no logo at all, Windows' own neither.
    TempSystem::writeText(c / "MSDOS.SYS", "[Options]\r\nLogo=0\r\n");
    gif = simulate({});
    EXPECT_EQ(gif.delaysCs, (std::vector<int>{300}));
    EXPECT_TRUE(isTextScreen(gif.shown[0]));
}

// The text screens of the GIFs, glyph for glyph as the Linux build draws them with IPA Gothic
// (tests/app/screens/): on Windows the program draws them with the font that it carries, and
// a font that is missing shows as boxes or blanks. A screen that differs is saved beside the
// screenshots as text-screen-NAME.png; where the Linux build's drawing changed on purpose, that
// picture, looked at, is the one to commit.
TEST_F(SimulateTest, TheTextScreensAreTheGlyphsOfTheLinuxBuild) {
    fs::remove(c / "WINDOWS" / "LOGOS.SYS");
    struct Screen {
        const char* name;
        QStringList args;
        std::size_t frame;
    };
    const Screen screens[] = {
        {"start-text", {"C:\\LOGOS\\band.bmp", "--seconds", "1.5"}, 0},
        // "It's now safe to turn off your computer.", in the middle, after the wait screen.
        {"safe-text", {"C:\\LOGOS\\band.bmp", "--screen", "wait", "--seconds", "4"}, 1},
    };
    for (const Screen& k : screens) {
        SCOPED_TRACE(k.name);
        const ReadGif gif = simulate(k.args);
        ASSERT_GT(gif.shown.size(), k.frame);
        const QImage& shown = gif.shown[k.frame];
        ASSERT_EQ(shown.size(), QSize(640, 480));
        const QImage drawn = QImage(QStringLiteral(":/screens/%1.png").arg(k.name))
                                 .convertToFormat(QImage::Format_RGB32);
        int differ = drawn.size() == shown.size() ? 0 : shown.width() * shown.height();
        int glyphs = 0;
        for (int y = 0; y < shown.height() && differ == 0; ++y)
            for (int x = 0; x < shown.width(); ++x) {
                const QRgb want = drawn.pixel(x, y) | 0xFF000000;
                differ += (shown.pixel(x, y) | 0xFF000000) != want;
                glyphs += want == 0xFFAAAAAA;
            }
        EXPECT_EQ(differ, 0) << "pixels unlike the Linux build's";
        if (differ > 0) {
            shown.save(QStringLiteral(TAVIREL_SCREENSHOT_DIR "/text-screen-%1.png").arg(k.name));
        } else {
            EXPECT_GT(glyphs, 500) << "grey letters on black";
        }
    }
}

TEST_F(SimulateTest, BadUsageAndFailuresWriteNothing) {
    struct Case {
        QStringList args;
        int code;
        const char* err;
    };
    const Case cases[] = {
        {{"C:\\LOGOS\\band.bmp"}, 2, "--gif OUT.gif is needed"},
        {{"C:\\LOGOS\\band.bmp", "--gif", "C:\\o.gif", "--screen", "boot"}, 2, "--screen must be"},
        {{"C:\\LOGOS\\band.bmp", "--gif", "C:\\o.gif", "--seconds", "0"}, 2, "--seconds must be"},
        {{"C:\\LOGOS\\band.bmp", "--gif", "C:\\o.gif", "--seconds", "601"}, 2, "--seconds must be"},
        {{"C:\\LOGOS\\band.bmp", "--gif", "C:\\o.gif", "--seconds", "soon"},
         2,
         "--seconds must be"},
        {{"C:\\LOGOS\\band.bmp", "--gif", "C:\\o.gif", "--size", "640"}, 2, "--size must be"},
        {{"C:\\LOGOS\\band.bmp", "--gif", "C:\\o.gif", "--size", "8x8"}, 2, "--size must be"},
        {{"C:\\LOGOS\\band.bmp", "--gif", "C:\\o.gif", "--size", "5000x480"}, 2, "--size must be"},
        {{"C:\\LOGOS\\a.bmp", "C:\\LOGOS\\b.bmp", "--gif", "C:\\o.gif"},
         2,
         "unexpected argument C:\\LOGOS\\b.bmp"},
        // An animation that would end on the text screen (BootDelay=1) is refused, in one line.
        {{"C:\\LOGOS\\band.bmp", "--gif", "C:\\o.gif", "--seconds", "0.5"},
         2,
         "tavirel simulate: --seconds 0.5 ends before the start logo appears: the text screen "
         "stands 1 s first"},
        {{"--gif", "C:\\o.gif", "--seconds", "1"}, 2, "--seconds 1 ends before the start logo"},
        {{"C:\\LOGOS\\broken.bmp", "--gif", "C:\\o.gif"}, 1, "C:\\LOGOS\\broken.bmp"},
        {{"C:\\LOGOS\\none.bmp", "--gif", "C:\\o.gif"}, 1, "no such file (error 53)"},
        {{"C:\\LOGOS\\band.bmp", "--gif", "C:\\LOGOS\\still.bmp"},
         1,
         "C:\\LOGOS\\still.bmp: already exists; --force replaces it (error 58)"},
        {{"C:\\LOGOS\\band.bmp", "--gif", "C:\\NOFOLDER\\o.gif"}, 1, "C:\\NOFOLDER\\o.gif"},
        {{"C:\\LOGOS\\band.bmp", "--gif", "C:\\o.gif", "--size", "4096x4096", "--seconds", "600"},
         1,
         "ask for fewer --seconds or a smaller --size (error 7)"},
    };
    std::map<std::string, std::vector<std::uint8_t>> before;
    for (const auto& entry : fs::recursive_directory_iterator(world.root()))
        if (entry.is_regular_file())
            before[entry.path().string()] = TempSystem::readBytes(entry.path());
    for (const Case& k : cases) {
        const ProgramRun r = run(QStringList{"simulate"} + k.args);
        const std::string shown = k.args.join(' ').toStdString();
        EXPECT_EQ(r.code, k.code) << shown << "\n" << r.err;
        EXPECT_NE(r.err.find(onDriveOf(letter, k.err)), std::string::npos) << shown << "\n"
                                                                           << r.err;
        if (k.code == 1 || std::string(k.err).find("ends before") != std::string::npos) {
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        }
        EXPECT_EQ(r.out, "") << shown;
    }
    std::map<std::string, std::vector<std::uint8_t>> after;
    for (const auto& entry : fs::recursive_directory_iterator(world.root()))
        if (entry.is_regular_file())
            after[entry.path().string()] = TempSystem::readBytes(entry.path());
    EXPECT_TRUE(after == before) << "something was written";
}

} // namespace
} // namespace tavirel::test
