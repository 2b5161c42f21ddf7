// The subcommands, run as the built program in a world of their own, without a display: each
// is checked by its exit status, its output and the bytes it leaves on disk.
#include "tests/support/DiskImages.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TempSystem.h"
#include "tests/support/TestPictures.h"

#include <QImage>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <map>
#include <sys/file.h>
#include <unistd.h>

namespace tavirel::test {
namespace {

// The program is installed in the world's program folder, so that its drives/ table and its
// Tavirel.ini are the world's own.
class CommandsTest : public ::testing::Test {
protected:
    CommandsTest() {
        c = world.drive('C');
        start = TempSystem::bitmap(c / "LOGO.SYS", logoBitmap(320));
        wait = TempSystem::bitmap(c / "WINDOWS" / "LOGOW.SYS", logoBitmap(320, 100));
        shutdown = TempSystem::bitmap(c / "WINDOWS" / "LOGOS.SYS", logoBitmap(320, 200));
        a = TempSystem::bitmap(c / "LOGOS" / "a.bmp", logoBitmap(320, 250));
        b = TempSystem::bitmap(c / "LOGOS" / "b.bmp", logoBitmap(640, 12));
        TempSystem::writeText(c / "LOGOS" / "broken.bmp", "not a bitmap at all");
    }

    ProgramRun run(const QStringList& args) const { return program.run(args); }

    // Every file of the world but the program, with its bytes.
    std::map<std::string, std::vector<std::uint8_t>> snapshot() const {
        std::map<std::string, std::vector<std::uint8_t>> files;
        for (const auto& entry : fs::recursive_directory_iterator(world.root()))
            if (entry.is_regular_file() && entry.path() != program.path())
                files[entry.path().string()] = TempSystem::readBytes(entry.path());
        return files;
    }

    std::string ini() const { return TempSystem::readText(world.program() / "Tavirel.ini"); }

    static std::int32_t countOf(const fs::path& bitmap) {
        return decodeLogo(TempSystem::readBytes(bitmap)).clrImportant;
    }

    TempSystem world;
    const WorldProgram program{world, TAVIREL_PROGRAM};
    fs::path c, start, wait, shutdown, a, b;
};

bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST_F(CommandsTest, FailuresAndBadUsageChangeNothingAndSayWhy) {
    const QString picture = QString::fromStdString((world.root() / "missing.png").string());
    struct Case {
        QStringList args;
        int code;
        const char* err;
    };
    const Case cases[] = {
        {{"info", "C:\\missing.bmp"}, 1, "tavirel info: C:\\missing.bmp: no such file (error 53)"},
        {{"info", "C:\\LOGOS\\broken.bmp"},
         1,
         "broken.bmp: not a picture that can be read (error 481)"},
        {{"info", "D:\\a.bmp"}, 1, "D:\\a.bmp: no such drive (error 68)"},
        {{"info"}, 2, "tavirel info: missing arguments"},
        {{"info", "--bogus", "C:\\LOGO.SYS"}, 2, "Unknown option 'bogus'"},
        {{"set-count", "C:\\LOGOS\\a.bmp", "257"},
         1,
         "the count 257 is not in 0..256 for a 320x400x8 logo (error 6)"},
        {{"set-count", "C:\\LOGOS\\b.bmp", "17"},
         1,
         "the count 17 is not in 0..16 for a 640x400x4 logo (error 6)"},
        {{"set-count", "C:\\LOGOS\\broken.bmp", "0"}, 1, "(error 481)"},
        {{"set-count", "C:\\LOGOS\\a.bmp", "many"}, 2, "N must be a whole number: many"},
        {{"set-count", "C:\\LOGOS\\a.bmp", "3", "--off"}, 2, "give either N or --off"},
        {{"set-count", "C:\\LOGOS\\a.bmp"}, 2, "give either N or --off"},
        {{"install"}, 2, "name at least one screen"},
        {{"install", "--wait", "C:\\LOGOS\\a.bmp", "--start", "C:\\LOGOS\\broken.bmp"},
         1,
         "C:\\LOGOS\\broken.bmp"},
        {{"install", "--start", "C:\\LOGOS\\none.bmp"},
         1,
         "C:\\LOGOS\\none.bmp: no such file (error 53)"},
        {{"install", "C:\\LOGOS\\a.bmp"}, 2, "unexpected argument C:\\LOGOS\\a.bmp"},
        {{"convert", picture, "C:\\new.bmp"}, 1, "missing.png: no such file (error 53)"},
        {{"convert", QString::fromStdString(c.string()), "C:\\new.bmp"}, 1, "(error 75)"},
        {{"convert", QString::fromStdString((c / "LOGOS" / "broken.bmp").string()), "C:\\new.bmp"},
         1,
         "not a picture that can be read (error 481)"},
        {{"convert", QString::fromStdString(a.string()), "C:\\LOGOS\\b.bmp"},
         1,
         "C:\\LOGOS\\b.bmp: already exists; --force replaces it (error 58)"},
        {{"convert", QString::fromStdString(a.string()), "C:\\n.bmp", "--format", "300"},
         2,
         "--format must be 320 or 640"},
        {{"convert", QString::fromStdString(a.string()), "C:\\n.bmp", "--band", "65"}, 2, "band"},
        {{"convert", QString::fromStdString(a.string()), "C:\\n.bmp", "--format", "640", "--band",
          "9"},
         2,
         "band"},
        {{"convert", QString::fromStdString(a.string()), "C:\\n.bmp", "--fit", "stretch"},
         2,
         "--fit must be fill or letterbox"},
        {{"convert", QString::fromStdString(a.string())}, 2, "missing arguments"},
        {{"restore"}, 2, "name a screen"},
        {{"restore", "--wait", "--windows-default"}, 2, "add --start or --all"},
        {{"restore", "--wait"},
         1,
         "C:\\WINDOWS\\logow.bmp: no copy kept of C:\\WINDOWS\\logow.sys to go back to (error 53)"},
        {{"restore", "--start"}, 1, "--windows-default removes it"},
        {{"frames", "C:\\LOGOS\\none.bmp", "--out", "C:\\"}, 1, "no such file (error 53)"},
        {{"frames", "C:\\LOGOS\\a.bmp", "--out", "C:\\NOFOLDER"},
         1,
         "C:\\NOFOLDER: no such folder (error 76)"},
        {{"frames", "C:\\LOGOS\\b.bmp", "--out", "C:\\LOGOS"}, 1, "C:\\LOGOS\\frame000.bmp"},
        {{"frames", "C:\\LOGOS\\a.bmp", "--gif", "C:\\LOGOS\\a.bmp"},
         1,
         "already exists; --force replaces it (error 58)"},
        {{"info", "--drive", "C=" + picture, "C:\\LOGO.SYS"}, 1, "no such folder or file"},
        {{"nosuch"}, 2, "unexpected argument nosuch: not a command"},
        // A logo of the other format than the installed ones would not be shown.
        {{"install", "--wait", "C:\\LOGOS\\b.bmp"},
         1,
         "tavirel install: C:\\LOGOS\\b.bmp: a 640x400x4 logo, but the installed logos are "
         "320x400x8; --force installs it all the same (error 481)"},
        {{"info", "C:\\LOGO.SYS", "--lang", "fr"}, 2, "tavirel info: --lang fr: expected ja or en"},
        {{"install", "--wait", "C:\\LOGOS\\a.bmp", "--target", "5"},
         2,
         "--target 5: expected a drive letter and a colon"},
        {{"install", "--wait", "C:\\LOGOS\\a.bmp", "--target", "Q:"},
         1,
         "tavirel install: Q:\\: holds no Windows 95"},
        {{"--target", "Q:", "restore", "--wait"}, 1, "tavirel restore: Q:\\: holds no Windows 95"},
    };
    // A frame file in the way of the 640 logo's frames.
    TempSystem::bitmap(c / "LOGOS" / "frame000.bmp", logoBitmap(320));
    const auto before = snapshot();
    for (const Case& k : cases) {
        const ProgramRun r = run(k.args);
        const std::string shown = k.args.join(' ').toStdString();
        EXPECT_EQ(r.code, k.code) << shown << "\n" << r.err;
        EXPECT_TRUE(has(r.err, k.err)) << shown << "\n" << r.err;
        if (k.code == 1) {
            // A failure is one line, naming the file, the reason and the error's number.
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << shown << "\n" << r.err;
            EXPECT_TRUE(has(r.err, "(error ")) << shown;
        }
        EXPECT_EQ(r.out, "") << shown;
        EXPECT_TRUE(snapshot() == before) << shown << ": something was written";
    }
}

TEST_F(CommandsTest, InfoTellsFormatFitCountAndPaletteAsTextAndJson) {
    const ProgramRun text = run({"info", "C:\\LOGOS\\a.bmp", "C:\\LOGOS\\b.bmp"});
    EXPECT_EQ(text.code, 0) << text.err;
    EXPECT_EQ(text.out, "C:\\LOGOS\\a.bmp: 129078 bytes, 320x400x8 logo, fits the installed format "
                        "(320x400x8), count 250, palette 256\n"
                        "C:\\LOGOS\\b.bmp: 128118 bytes, 640x400x4 logo, does not fit the "
                        "installed format (320x400x8), count 12, palette 16\n");
    EXPECT_EQ(text.err, "");

    // The command line speaks English whatever --lang says; each command has its own help.
    const ProgramRun japanese = run({"--lang", "ja", "info", "C:\\LOGOS\\a.bmp", "--lang=ja"});
    EXPECT_EQ(japanese.code, 0) << japanese.err;
    EXPECT_EQ(japanese.out, text.out.substr(0, text.out.find('\n') + 1));
    const ProgramRun help = run({"info", "--help"});
    EXPECT_EQ(help.code, 0);
    EXPECT_EQ(help.out.rfind("Usage: tavirel info FILE... [--json]\n", 0), 0u) << help.out;
    EXPECT_TRUE(has(run({"--help"}).out, "tavirel set-count FILE N | FILE --off [--force]"));

    // Without a wait or shutdown logo the installed format is the 640 one, as the window finds.
    fs::remove(wait);
    fs::remove(shutdown);
    const ProgramRun json =
        run({"info", "--json", "C:\\LOGOS\\b.bmp", "C:\\LOGOS\\broken.bmp", "LOGOS\\x"});
    EXPECT_EQ(json.code, 1);
    const QJsonArray entries = QJsonDocument::fromJson(QByteArray::fromStdString(json.out)).array();
    ASSERT_EQ(entries.size(), 3) << json.out;
    const QJsonObject first = entries[0].toObject();
    EXPECT_EQ(first["file"].toString(), "C:\\LOGOS\\b.bmp");
    EXPECT_EQ(first["size"].toInt(), 128118);
    EXPECT_EQ(first["format"].toString(), "640x400x4");
    EXPECT_TRUE(first["logo"].toBool());
    EXPECT_EQ(first["installedFormat"].toString(), "640x400x4");
    EXPECT_TRUE(first["fitsInstalled"].toBool());
    EXPECT_EQ(first["count"].toInt(), 12);
    EXPECT_EQ(first["paletteSize"].toInt(), 16);
    EXPECT_EQ(entries[1].toObject()["code"].toInt(), 481);
    EXPECT_EQ(entries[2].toObject()["code"].toInt(), 53);
    EXPECT_TRUE(has(json.err, "broken.bmp: not a picture that can be read (error 481)"))
        << json.err;
}

TEST_F(CommandsTest, SetCountWritesTheHeaderOnlyAndRefusesReadOnlyUnlessForced) {
    const auto original = TempSystem::readBytes(a);
    struct Case {
        QStringList args;
        std::int32_t count;
    };
    const Case cases[] = {
        {{"set-count", "C:\\LOGOS\\a.bmp", "7"}, 7},
        {{"set-count", "C:\\LOGOS\\a.bmp", "256"}, 256},
        {{"set-count", "C:\\LOGOS\\a.bmp", "--off"}, 0},
        {{"set-count", "c:\\logos\\A.BMP", "0"}, 0},
    };
    for (const Case& k : cases) {
        const ProgramRun r = run(k.args);
        EXPECT_EQ(r.code, 0) << r.err;
        auto bytes = TempSystem::readBytes(a);
        EXPECT_EQ(countOf(a), k.count);
        // Nothing but biClrImportant (bytes 50 to 53) changes.
        std::copy(original.begin() + 50, original.begin() + 54, bytes.begin() + 50);
        EXPECT_TRUE(bytes == original) << k.args.join(' ').toStdString();
    }
    EXPECT_EQ(run({"set-count", "C:\\LOGOS\\b.bmp", "16"}).code, 0);
    EXPECT_EQ(countOf(b), 16);

    TempSystem::setReadOnly(a);
    const auto readOnly = TempSystem::readBytes(a);
    const ProgramRun refused = run({"set-count", "C:\\LOGOS\\a.bmp", "9"});
    EXPECT_EQ(refused.code, 1);
    EXPECT_TRUE(has(refused.err, "tavirel set-count: C:\\LOGOS\\a.bmp: read-only (--force clears "
                                 "its attributes), or not a regular file (error 75)"))
        << refused.err;
    EXPECT_TRUE(TempSystem::readBytes(a) == readOnly);
    // --force, after the global option, clears the attribute as the window's "Yes" does.
    const ProgramRun forced = run({"set-count", "--force", "C:\\LOGOS\\a.bmp", "9"});
    EXPECT_EQ(forced.code, 0) << forced.err;
    EXPECT_EQ(countOf(a), 9);
    EXPECT_NE(fs::status(a).permissions() & fs::perms::owner_write, fs::perms::none);
}

TEST_F(CommandsTest, InstallKeepsTheFirstCopiesAndRemembersTheFiles) {
    const auto startOriginal = TempSystem::readBytes(start);
    const auto waitOriginal = TempSystem::readBytes(wait);
    const ProgramRun r =
        run({"install", "--start", "C:\\LOGOS\\a.bmp", "--wait", "C:\\LOGOS\\a.bmp"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(TempSystem::readBytes(start) == TempSystem::readBytes(a));
    EXPECT_TRUE(TempSystem::readBytes(wait) == TempSystem::readBytes(a));
    EXPECT_TRUE(TempSystem::readBytes(c / "logo.bmp") == startOriginal);
    EXPECT_TRUE(TempSystem::readBytes(c / "WINDOWS" / "logow.bmp") == waitOriginal);
    EXPECT_FALSE(fs::exists(c / "WINDOWS" / "logos.bmp")) << "the shutdown logo was not named";
    EXPECT_EQ(ini(), "RootDirectory = C:\\\r\nWindowsDirectory = C:\\WINDOWS\\\r\n"
                     "RecentDirectory = C:\\LOGOS\\\r\nStartBmpFile = C:\\LOGOS\\a.bmp\r\n"
                     "WaitBmpFile = C:\\LOGOS\\a.bmp\r\nShutOutBmpFile = \r\n");

    // A second install never replaces the first copies; a screen that fails is named, with
    // its file and number, and the others are still installed. (b.bmp is of the other format:
    // --force puts it in all the same.)
    TempSystem::setReadOnly(wait);
    const ProgramRun second =
        run({"install", "--wait", "C:\\LOGOS\\b.bmp", "--shutdown", "C:LOGOS\\..\\LOGOS\\b.bmp",
             "--drive", "C=" + QString::fromStdString(c.string()), "--force"});
    EXPECT_EQ(second.code, 1);
    EXPECT_EQ(second.err, "tavirel install: C:\\WINDOWS\\logow.sys: the logo of \"Please wait\" "
                          "could not be replaced: read-only, or not a regular file (error 75)\n");
    EXPECT_TRUE(TempSystem::readBytes(wait) == TempSystem::readBytes(a));
    EXPECT_TRUE(TempSystem::readBytes(shutdown) == TempSystem::readBytes(b));
    EXPECT_TRUE(TempSystem::readBytes(c / "WINDOWS" / "logow.bmp") == waitOriginal);
    EXPECT_TRUE(TempSystem::readBytes(c / "logo.bmp") == startOriginal);
    EXPECT_TRUE(has(ini(), "WaitBmpFile = C:\\LOGOS\\a.bmp\r\n"))
        << "the failed screen keeps its entry";
}

TEST_F(CommandsTest, RestorePutsEachScreenBackAndTheStartOneToWindowsOnlyWhenAsked) {
    const auto startOriginal = TempSystem::readBytes(start);
    const auto waitOriginal = TempSystem::readBytes(wait);
    const auto shutdownOriginal = TempSystem::readBytes(shutdown);
    ASSERT_EQ(run({"install", "--start", "C:\\LOGOS\\a.bmp", "--wait", "C:\\LOGOS\\a.bmp",
                   "--shutdown", "C:\\LOGOS\\a.bmp"})
                  .code,
              0);
    const ProgramRun r = run({"restore", "--all"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(TempSystem::readBytes(start) == startOriginal);
    EXPECT_TRUE(TempSystem::readBytes(wait) == waitOriginal);
    EXPECT_TRUE(TempSystem::readBytes(shutdown) == shutdownOriginal);
    EXPECT_TRUE(has(ini(), "WaitBmpFile = C:\\WINDOWS\\logow.bmp\r\n")) << ini();

    // --all after two screens were installed on a disk whose third had no logo: the two go
    // back, the third is left as it is with a line, and nothing failed.
    fs::remove(c / "WINDOWS" / "logos.bmp");
    fs::remove(shutdown);
    ASSERT_EQ(
        run({"install", "--start", "C:\\LOGOS\\b.bmp", "--wait", "C:\\LOGOS\\b.bmp", "--force"})
            .code,
        0);
    const ProgramRun partly = run({"restore", "--all"});
    EXPECT_EQ(partly.code, 0) << partly.err;
    EXPECT_EQ(partly.err, "tavirel restore: note: no copy kept of C:\\WINDOWS\\logos.sys to go "
                          "back to\n");
    EXPECT_TRUE(TempSystem::readBytes(start) == startOriginal);
    EXPECT_TRUE(TempSystem::readBytes(wait) == waitOriginal);
    EXPECT_FALSE(fs::exists(shutdown));
    // Named on its own, a screen without anything to go back to is a failure.
    EXPECT_EQ(run({"restore", "--shutdown"}).code, 1);
    TempSystem::bitmap(shutdown, logoBitmap(320, 200));
    TempSystem::writeBytes(c / "WINDOWS" / "logos.bmp", shutdownOriginal);

    // A logo that cannot be replaced is named with its reason; the other screens go back.
    ASSERT_EQ(run({"install", "--wait", "C:\\LOGOS\\a.bmp", "--shutdown", "C:\\LOGOS\\a.bmp"}).code,
              0);
    TempSystem::setReadOnly(wait);
    const ProgramRun refused = run({"restore", "--wait", "--shutdown"});
    EXPECT_EQ(refused.code, 1);
    EXPECT_EQ(refused.err, "tavirel restore: C:\\WINDOWS\\logow.sys: could not be put back: "
                           "read-only, or not a regular file (error 75)\n");
    EXPECT_TRUE(TempSystem::readBytes(wait) == TempSystem::readBytes(a));
    EXPECT_TRUE(TempSystem::readBytes(shutdown) == shutdownOriginal);

    // No copy of the start logo: it is removed only with --windows-default.
    fs::remove(c / "logo.bmp");
    TempSystem::setReadOnly(start);
    EXPECT_EQ(run({"restore", "--start"}).code, 1);
    EXPECT_TRUE(fs::exists(start));
    const ProgramRun removed = run({"restore", "--start", "--windows-default"});
    EXPECT_EQ(removed.code, 0) << removed.err;
    EXPECT_FALSE(fs::exists(start));
    EXPECT_TRUE(has(ini(), "StartBmpFile = \r\n")) << ini();
}

TEST_F(CommandsTest, ConvertWritesALogoOfEitherFormatAndReplacesOnlyWithForce) {
    const fs::path png = world.root() / "photo.png";
    const RgbaImage source = landscapePicture(800, 600);
    ASSERT_TRUE(QImage(source.pixels.data(), source.width, source.height, source.width * 4,
                       QImage::Format_RGBA8888)
                    .save(QString::fromStdString(png.string())));
    const QString picture = QString::fromStdString(png.string());
    struct Case {
        QStringList extra;
        int width, bitCount;
        std::int32_t count;
    };
    const Case cases[] = {
        {{}, 320, 8, 0},
        {{"--band", "16"}, 320, 8, 240},
        {{"--format", "640", "--fit", "letterbox"}, 640, 4, 0},
        {{"--format", "640", "--band", "4"}, 640, 4, 12},
    };
    int n = 0;
    for (const Case& k : cases) {
        const std::string name = "OUT" + std::to_string(n++) + ".BMP";
        const ProgramRun r =
            run(QStringList{"convert", picture, QString::fromStdString("C:\\" + name)} + k.extra);
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.err, "");
        const DecodedLogo logo = decodeLogo(TempSystem::readBytes(c / name));
        EXPECT_EQ(logo.width, k.width);
        EXPECT_EQ(logo.height, 400);
        EXPECT_EQ(logo.bitCount, k.bitCount);
        EXPECT_EQ(logo.clrImportant, k.count);
    }
    // The new file is a logo the other commands take.
    EXPECT_TRUE(has(run({"info", "C:\\OUT1.BMP"}).out, "320x400x8 logo, fits the installed format "
                                                       "(320x400x8), count 240"));

    const auto kept = TempSystem::readBytes(c / "OUT0.BMP");
    EXPECT_EQ(run({"convert", picture, "C:\\OUT0.BMP", "--band", "8"}).code, 1);
    EXPECT_TRUE(TempSystem::readBytes(c / "OUT0.BMP") == kept);
    EXPECT_EQ(run({"convert", picture, "C:\\OUT0.BMP", "--band", "8", "--force"}).code, 0);
    EXPECT_EQ(countOf(c / "OUT0.BMP"), 248);
}

// A picture cut short is one line on stderr, whatever its decoder would have said, and nothing
// is written.
TEST_F(CommandsTest, ConvertRefusesAPictureCutShortInOneLineAndWritesNothing) {
    const RgbaImage source = landscapePicture(640, 480);
    const QImage picture(source.pixels.data(), source.width, source.height, source.width * 4,
                         QImage::Format_RGBA8888);
    for (const char* format : {"png", "jpg"}) {
        SCOPED_TRACE(format);
        const fs::path whole = world.root() / (std::string("whole.") + format);
        ASSERT_TRUE(picture.save(QString::fromStdString(whole.string())));
        std::vector<std::uint8_t> bytes = TempSystem::readBytes(whole);
        bytes.resize(bytes.size() / 2);
        const fs::path cut =
            TempSystem::writeBytes(world.root() / (std::string("cut.") + format), bytes);
        const auto before = snapshot();
        const ProgramRun r = run({"convert", QString::fromStdString(cut.string()), "C:\\CUT.BMP"});
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.err, "tavirel convert: " + cut.string() +
                             ": not a picture that can be read (error 481)\n");
        EXPECT_TRUE(snapshot() == before);
    }
}

// OUT gets .bmp where it lacks it, as in the window; the names the screens' originals are kept
// under are written only with --force, and the refusal says why.
TEST_F(CommandsTest, ConvertAddsBmpAndWritesWhereAnOriginalIsKeptOnlyWithForce) {
    const fs::path png = world.root() / "photo.png";
    const RgbaImage source = landscapePicture(400, 300);
    ASSERT_TRUE(QImage(source.pixels.data(), source.width, source.height, source.width * 4,
                       QImage::Format_RGBA8888)
                    .save(QString::fromStdString(png.string())));
    const QString picture = QString::fromStdString(png.string());
    const ProgramRun named = run({"convert", picture, "C:\\LOGOS\\dusk"});
    EXPECT_EQ(named.code, 0) << named.err;
    EXPECT_EQ(decodeLogo(TempSystem::readBytes(c / "LOGOS" / "dusk.bmp")).width, 320);
    EXPECT_FALSE(fs::exists(c / "LOGOS" / "dusk"));

    const fs::path keptStart = TempSystem::bitmap(c / "logo.bmp", marked(0x654321));
    const auto original = TempSystem::readBytes(keptStart);
    struct Case {
        const char* out;
        fs::path file;
        std::string refusal;
    };
    const Case cases[] = {
        {"C:\\Logo", keptStart,
         "tavirel convert: C:\\Logo.bmp: the original \"Start screen\" logo is kept as this file; "
         "--force replaces it (error 58)\n"},
        {"C:\\WINDOWS\\LOGOS.BMP", c / "WINDOWS" / "LOGOS.BMP",
         "tavirel convert: C:\\WINDOWS\\LOGOS.BMP: the original \"OK to turn off\" logo is to be "
         "kept under this name; --force writes it (error 75)\n"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.out);
        const bool existed = fs::exists(k.file);
        const ProgramRun refused = run({"convert", picture, k.out});
        EXPECT_EQ(refused.code, 1);
        EXPECT_EQ(refused.err, k.refusal);
        EXPECT_EQ(fs::exists(k.file), existed);
        EXPECT_TRUE(!existed || TempSystem::readBytes(k.file) == original);
        const ProgramRun forced = run({"convert", picture, k.out, "--force"});
        EXPECT_EQ(forced.code, 0) << forced.err;
        EXPECT_EQ(decodeLogo(TempSystem::readBytes(k.file)).width, 320);
        EXPECT_FALSE(TempSystem::readBytes(k.file) == original);
    }
}

// The frames the preview plays: from the count's own frame to the last, one rotation of the
// cycling entries each, the pixels untouched.
TEST_F(CommandsTest, FramesWriteThePreviewsFramesAndAnAnimatedGif) {
    fs::create_directories(c / "FRAMES");
    // Like a.bmp, with a band at the foot in the entries that rotate, so every frame shows.
    IndexedBitmap banded = logoBitmap(320, 250);
    banded.pixel = [](int x, int y) {
        return static_cast<std::uint8_t>(y >= 380 ? 250 + x / 20 % 6 : (x / 8 + y / 8) % 200);
    };
    const fs::path band = TempSystem::bitmap(c / "LOGOS" / "band.bmp", banded);
    const ProgramRun r =
        run({"frames", "C:\\LOGOS\\band.bmp", "--out", "C:\\FRAMES", "--gif", "C:\\a.gif"});
    EXPECT_EQ(r.code, 0) << r.err;
    const DecodedLogo logo = decodeLogo(TempSystem::readBytes(band));
    std::vector<std::vector<std::uint32_t>> expected;
    std::vector<std::uint32_t> palette = logo.palette;
    for (int f = 249; f < 256; ++f) {
        std::rotate(palette.begin() + 250, palette.begin() + 251, palette.end());
        expected.push_back(palette);
    }
    for (std::size_t k = 0; k < expected.size(); ++k) {
        char name[32];
        std::snprintf(name, sizeof name, "frame%03zu.bmp", k);
        const DecodedLogo frame = decodeLogo(TempSystem::readBytes(c / "FRAMES" / name));
        EXPECT_TRUE(frame.palette == expected[k]) << name;
        EXPECT_TRUE(frame.index == logo.index) << name;
        EXPECT_EQ(frame.clrImportant, 250);
    }
    EXPECT_FALSE(fs::exists(c / "FRAMES" / "frame007.bmp"));

    // The GIF: the logo's own colours on a 4:3 screen of 640 x 480 (columns doubled, every
    // fifth row too), and the preview's last frame, a repeat of its first, left out of the loop.
    QImageReader gif(QString::fromStdString((c / "a.gif").string()), "gif");
    ASSERT_TRUE(gif.canRead()) << gif.errorString().toStdString();
    EXPECT_EQ(gif.imageCount(), 6);
    std::vector<QImage> shown;
    for (std::size_t k = 0; k + 1 < expected.size(); ++k) {
        const QImage frame = gif.read();
        ASSERT_FALSE(frame.isNull()) << k;
        EXPECT_EQ(gif.nextImageDelay(), 100);
        ASSERT_EQ(frame.size(), QSize(640, 480));
        int wrong = 0;
        for (int y = 0; y < 480; y += 5)
            for (int x = 0; x < 640; x += 3) {
                const auto source = static_cast<std::size_t>(y * 400 / 480 * 320 + x / 2);
                wrong += (frame.pixel(x, y) & 0xFFFFFFu) != expected[k][logo.index[source]];
            }
        EXPECT_EQ(wrong, 0) << "frame " << k;
        shown.push_back(frame);
    }
    for (std::size_t k = 0; k < shown.size(); ++k)
        EXPECT_NE(shown[k], shown[(k + 1) % shown.size()]) << "frames " << k << " and the next";
    EXPECT_TRUE(gif.read().isNull()) << "no seventh frame";

    // A logo that does not cycle is one still frame; a second run replaces only with --force.
    EXPECT_EQ(run({"set-count", "C:\\LOGOS\\b.bmp", "--off"}).code, 0);
    EXPECT_EQ(run({"frames", "C:\\LOGOS\\b.bmp", "--out", "C:\\FRAMES"}).code, 1);
    EXPECT_EQ(run({"frames", "C:\\LOGOS\\b.bmp", "--out", "C:\\FRAMES", "--force"}).code, 0);
    EXPECT_TRUE(decodeLogo(TempSystem::readBytes(c / "FRAMES" / "frame000.bmp")).index ==
                decodeLogo(TempSystem::readBytes(b)).index);
    EXPECT_TRUE(TempSystem::readBytes(c / "FRAMES" / "frame000.bmp") == TempSystem::readBytes(b))
        << "a still frame is the logo itself";
    // Without --out and --gif the frames go to the program's folder.
    EXPECT_EQ(run({"frames", "C:\\LOGOS\\b.bmp"}).code, 0);
    EXPECT_TRUE(decodeLogo(TempSystem::readBytes(world.program() / "frame000.bmp")).index ==
                decodeLogo(TempSystem::readBytes(b)).index);
}

// A USB stick or a second disk that holds a start logo of its own: the command line does not
// guess which disk to change. It names the drives and wants --target; a drive given only for
// its pictures is never written.
TEST_F(CommandsTest, SeveralDrivesWithAStartLogoWantTheTargetNamed) {
    const fs::path usb = world.root() / "usb";
    TempSystem::bitmap(usb / "LOGO.SYS", logoBitmap(320, 7));
    TempSystem::bitmap(usb / "PICS" / "dusk.bmp", logoBitmap(320, 33));
    const QString drive = "E=" + QString::fromStdString(usb.string());
    const auto before = snapshot();
    for (const QStringList& args :
         {QStringList{"install", "--drive", drive, "--start", "E:\\PICS\\dusk.bmp"},
          QStringList{"--drive", drive, "restore", "--all"}}) {
        const ProgramRun r = run(args);
        EXPECT_EQ(r.code, 2) << args.join(' ').toStdString();
        EXPECT_EQ(r.err, "tavirel " + args[args[0] == "--drive" ? 2 : 0].toStdString() +
                             ": E:, C: each hold LOGO.SYS: name the Windows 95 disk to use with "
                             "--target, as --target E:\n");
        EXPECT_EQ(r.out, "");
        EXPECT_TRUE(snapshot() == before) << args.join(' ').toStdString();
    }
    // Reading a named file needs no installation: info says that none is chosen.
    const ProgramRun info = run({"info", "--drive", drive, "E:\\PICS\\dusk.bmp"});
    EXPECT_EQ(info.code, 0) << info.err;
    EXPECT_EQ(info.out, "E:\\PICS\\dusk.bmp: 129078 bytes, 320x400x8 logo, several Windows 95 "
                        "disks, none named with --target, count 33, palette 256\n");
    EXPECT_TRUE(snapshot() == before);
    const ProgramRun installed = run({"install", "--drive", drive, "--start", "E:\\PICS\\dusk.bmp",
                                      "--wait", "E:\\PICS\\dusk.bmp", "--target", "C:"});
    EXPECT_EQ(installed.code, 0) << installed.err;
    const auto dusk = TempSystem::readBytes(usb / "PICS" / "dusk.bmp");
    EXPECT_TRUE(TempSystem::readBytes(start) == dusk);
    EXPECT_TRUE(TempSystem::readBytes(wait) == dusk);
    for (const auto& [path, bytes] : before) {
        if (path.rfind(usb.string(), 0) != 0) continue;
        EXPECT_TRUE(TempSystem::readBytes(path) == bytes) << path << " on the USB stick changed";
    }
    EXPECT_EQ(std::distance(fs::recursive_directory_iterator(usb), {}), 3) << "a file was added";
    EXPECT_TRUE(has(ini(), "RootDirectory = C:\\\r\nWindowsDirectory = C:\\WINDOWS\\\r\n"))
        << ini();
}

// Windows 95 as installed, without a start logo: a second install never keeps the user's own
// logo as the original, and restore takes the start logo away again.
TEST_F(CommandsTest, ASecondInstallNeverKeepsTheUsersOwnLogoAsTheOriginal) {
    fs::remove(start);
    const fs::path other = TempSystem::bitmap(c / "LOGOS" / "c.bmp", logoBitmap(320, 9));
    ASSERT_EQ(run({"install", "--start", "C:\\LOGOS\\a.bmp"}).code, 0);
    ASSERT_EQ(run({"install", "--start", "C:\\LOGOS\\c.bmp"}).code, 0);
    EXPECT_TRUE(world.readThrough("C:\\LOGO.SYS") == TempSystem::readText(other));
    EXPECT_FALSE(fs::exists(c / "logo.bmp"));
    const ProgramRun restored = run({"restore", "--start"});
    EXPECT_EQ(restored.code, 0) << restored.err;
    EXPECT_FALSE(fs::exists(c / "logo.sys"));
    EXPECT_FALSE(fs::exists(c / "LOGO.SYS"));
    EXPECT_TRUE(has(ini(), "StartBmpFile = \r\n")) << ini();
}

// A settings file that cannot be written is a failure to report, after the logos went in.
TEST_F(CommandsTest, ASettingsFileThatCannotBeWrittenIsReported) {
    TempSystem::writeText(world.program() / "Tavirel.ini", "WindowsDirectory = C:\\WINDOWS\\\r\n");
    TempSystem::setReadOnly(world.program() / "Tavirel.ini");
    const ProgramRun r = run({"install", "--wait", "C:\\LOGOS\\a.bmp"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "tavirel install: " + world.files().ProgramDirectory() +
                         "Tavirel.ini: the settings could not be written: read-only, or not a "
                         "regular file (error 75)\n");
    EXPECT_TRUE(TempSystem::readBytes(wait) == TempSystem::readBytes(a));
    EXPECT_EQ(ini(), "WindowsDirectory = C:\\WINDOWS\\\r\n");
    // --force installs a logo of the other format; restore reports the settings the same way.
    const ProgramRun forced = run({"install", "--shutdown", "C:\\LOGOS\\b.bmp", "--force"});
    EXPECT_EQ(forced.code, 1);
    EXPECT_TRUE(TempSystem::readBytes(shutdown) == TempSystem::readBytes(b));
    const ProgramRun restored = run({"restore", "--wait"});
    EXPECT_EQ(restored.code, 1);
    EXPECT_TRUE(has(restored.err, "Tavirel.ini: the settings could not be written"))
        << restored.err;
}

// Without a Windows 95 disk (no LOGO.SYS anywhere, and a Windows folder that is not a Windows
// 95 one) nothing is written and the command says how to name the disk.
TEST_F(CommandsTest, WithoutAWindows95DiskTheCommandsSayHowToGiveOne) {
    fs::remove(start);
    fs::remove(wait);
    fs::remove(shutdown);
    TempSystem::writeText(c / "WINDOWS" / "explorer.exe", "MZ");
    const auto before = snapshot();
    const ProgramRun r = run({"install", "--wait", "C:\\LOGOS\\a.bmp"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "tavirel install: C:\\WINDOWS\\: not a Windows 95 folder, and no drive from "
                     "A: to J: holds a Windows 95: give the Windows 95 disk with --drive "
                     "LETTER=PATH (error 76)\n");
    EXPECT_TRUE(snapshot() == before);
    // Reading named files needs no Windows 95 disk; no format is installed to fit.
    const ProgramRun info = run({"info", "C:\\LOGOS\\a.bmp"});
    EXPECT_EQ(info.code, 0) << info.err;
    EXPECT_EQ(info.out, "C:\\LOGOS\\a.bmp: 129078 bytes, 320x400x8 logo, no Windows 95 disk, "
                        "count 250, palette 256\n");
    const ProgramRun json = run({"info", "--json", "C:\\LOGOS\\a.bmp"});
    const QJsonObject entry =
        QJsonDocument::fromJson(QByteArray::fromStdString(json.out)).array()[0].toObject();
    EXPECT_TRUE(entry["installedFormat"].isNull()) << json.out;
    EXPECT_TRUE(entry["fitsInstalled"].isNull()) << json.out;
    // A Windows 95 disk as it installs itself (MSDOS.SYS, no logos) given with --drive alone.
    const fs::path disk = world.root() / "win95";
    TempSystem::writeText(disk / "MSDOS.SYS", "[Paths]\r\nWinDir=C:\\WINDOWS\r\n");
    fs::create_directories(disk / "WINDOWS");
    const ProgramRun given = run({"install", "--wait", "C:\\LOGOS\\a.bmp", "--drive",
                                  "D=" + QString::fromStdString(disk.string())});
    EXPECT_EQ(given.code, 0) << given.err;
    EXPECT_TRUE(TempSystem::readBytes(disk / "WINDOWS" / "logow.sys") == TempSystem::readBytes(a));
    EXPECT_FALSE(fs::exists(c / "WINDOWS" / "logow.sys"));
}

// The disk chosen in the window's question is remembered in Tavirel.ini: the commands make it
// the same drive again without --drive, and one that is gone is said once, in one line.
TEST_F(CommandsTest, TheDiskChosenInTheWindowIsOpenedAgain) {
    fs::remove(start);
    fs::remove(wait);
    fs::remove(shutdown);
    const fs::path tree = world.root() / "tree";
    TempSystem::writeText(tree / "MSDOS.SYS", "[Paths]\r\nWinDir=C:\\WINDOWS\r\n");
    TempSystem::bitmap(tree / "WINDOWS" / "LOGOW.SYS", logoBitmap(320, 5));
    TempSystem::bitmap(tree / "LOGOS" / "A.BMP", logoBitmap(320, 9));
    const fs::path image = images::floppy(world.root() / "win95.img");
    images::copyTree(image, 0, tree);
    TempSystem::writeText(world.program() / "Tavirel.ini",
                          "RootDirectory = F:\\\r\nWindowsDisk = F=" + image.string() + "\r\n");
    const ProgramRun installed = run({"install", "--wait", "F:\\LOGOS\\A.BMP"});
    EXPECT_EQ(installed.code, 0) << installed.err;
    EXPECT_EQ(installed.err, "");
    EXPECT_TRUE(images::readOut(image, 0, "/WINDOWS/LOGOW.SYS") ==
                TempSystem::readBytes(tree / "LOGOS" / "A.BMP"));
    EXPECT_TRUE(images::fsckClean(image, 0));
    EXPECT_TRUE(has(ini(), "RootDirectory = F:\\\r\n")) << ini();
    EXPECT_TRUE(has(ini(), "\r\nWindowsDisk = F=" + image.string() + "\r\n")) << ini();

    fs::rename(image, world.root() / "moved.img");
    const ProgramRun gone = run({"info", "C:\\LOGOS\\a.bmp"});
    EXPECT_EQ(gone.code, 0) << gone.err;
    EXPECT_EQ(gone.err, "tavirel info: note: The Windows 95 disk chosen before, " + image.string() +
                            ", cannot be found.\n");
    EXPECT_TRUE(has(gone.out, "no Windows 95 disk")) << gone.out;
}

TEST_F(CommandsTest, SetCountHelpSaysWhichColoursRotate) {
    const ProgramRun help = run({"set-count", "--help"});
    EXPECT_EQ(help.code, 0);
    EXPECT_TRUE(has(help.out, "palette entries N to P-1 rotate, P - N colours")) << help.out;
    EXPECT_FALSE(has(help.out, "N + 1")) << help.out;
}

// The same jobs on a FAT disk image given with --drive after the command's name.
TEST_F(CommandsTest, AnImageDriveWorksAsAFolderDrive) {
    const fs::path image = images::floppy(world.root() / "win95.img");
    images::makeDir(image, 0, "/WINDOWS");
    images::makeDir(image, 0, "/LOGOS");
    images::copyIn(image, 0, start, "/LOGO.SYS");
    images::copyIn(image, 0, wait, "/WINDOWS/LOGOW.SYS");
    images::copyIn(image, 0, a, "/LOGOS/A.BMP");
    images::attrib(image, 0, "+r", "/LOGOS/A.BMP");
    const QString drive = "E=" + QString::fromStdString(image.string());

    // C: holds a start logo too: the commands that use the installation are told which.
    const ProgramRun info = run({"info", "E:\\LOGOS\\A.BMP", "--drive", drive, "--target", "E:"});
    EXPECT_EQ(info.code, 0) << info.err;
    EXPECT_TRUE(has(info.out, "E:\\LOGOS\\A.BMP: 129078 bytes, 320x400x8 logo")) << info.out;

    EXPECT_EQ(run({"set-count", "E:\\LOGOS\\A.BMP", "3", "--drive", drive}).code, 1);
    const ProgramRun forced =
        run({"--drive", drive, "set-count", "E:\\LOGOS\\A.BMP", "3", "--force"});
    EXPECT_EQ(forced.code, 0) << forced.err;
    EXPECT_EQ(decodeLogo(images::readOut(image, 0, "/LOGOS/A.BMP")).clrImportant, 3);

    // The installation is the image that --target names; the copy of the start logo is kept
    // there.
    const ProgramRun installed =
        run({"--target", "E:", "install", "--drive", drive, "--start", "E:\\LOGOS\\A.BMP"});
    EXPECT_EQ(installed.code, 0) << installed.err;
    EXPECT_TRUE(images::readOut(image, 0, "/LOGO.SYS") ==
                images::readOut(image, 0, "/LOGOS/A.BMP"));
    EXPECT_TRUE(images::readOut(image, 0, "/LOGO.BMP") == TempSystem::readBytes(start));
    EXPECT_TRUE(has(ini(), "RootDirectory = E:\\\r\n")) << ini();
    const fs::path png = world.root() / "photo.png";
    const RgbaImage source = portraitPicture(300, 500);
    ASSERT_TRUE(QImage(source.pixels.data(), source.width, source.height, source.width * 4,
                       QImage::Format_RGBA8888)
                    .save(QString::fromStdString(png.string())));
    const ProgramRun converted = run({"convert", QString::fromStdString(png.string()),
                                      "E:\\LOGOS\\NEW.BMP", "--band", "8", "--drive", drive});
    EXPECT_EQ(converted.code, 0) << converted.err;
    const DecodedLogo logo = decodeLogo(images::readOut(image, 0, "/LOGOS/NEW.BMP"));
    EXPECT_EQ(logo.width, 320);
    EXPECT_EQ(logo.clrImportant, 248);
    EXPECT_TRUE(images::fsckClean(image, 0));
}

// A command on an image another program holds says why on stderr, and changes nothing.
TEST_F(CommandsTest, AnImageInUseIsRefusedWithTheReason) {
    const fs::path image = images::floppy(world.root() / "win95.img");
    images::makeDir(image, 0, "/WINDOWS");
    images::copyIn(image, 0, wait, "/WINDOWS/LOGOW.SYS");
    images::copyIn(image, 0, a, "/A.BMP");
    images::copyIn(image, 0, start, "/LOGO.SYS");
    fs::remove(start); // the image is the one Windows 95 disk
    const QString drive = "E=" + QString::fromStdString(image.string());
    const auto before = TempSystem::readBytes(image);
    const int fd = ::open(image.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    // A reader's lock: the image is read as before, and refused only where it is written.
    ASSERT_EQ(::flock(fd, LOCK_SH | LOCK_NB), 0);
    const ProgramRun setCount = run({"set-count", "E:\\A.BMP", "3", "--drive", drive});
    const ProgramRun install = run({"install", "--drive", drive, "--start", "E:\\A.BMP"});
    ::close(fd);
    for (const ProgramRun* r : {&setCount, &install}) {
        EXPECT_EQ(r->code, 1) << r->err;
        EXPECT_TRUE(has(r->err, image.string() +
                                    " is in use by another program (close the emulator first)"))
            << r->err;
        EXPECT_TRUE(has(r->err, "(error 70)")) << r->err;
    }
    EXPECT_TRUE(TempSystem::readBytes(image) == before) << "nothing written";
}

} // namespace
} // namespace tavirel::test
