// The command line as a console runs it, on Linux and on Windows (under Wine): the built
// program (on Windows both tavirelc.exe, the console program, and tavirel.exe, the window
// program given a command) on a test drive and on a disk image, checked by its exit status,
// its output (UTF-8 on both systems, names in Japanese too) and the bytes it leaves, read back
// without the program: from the host folder, or with mtools and fsck.vfat.
#include "tests/support/DiskImages.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TempSystem.h"
#include "tests/support/TestPictures.h"

#include <QDir>
#include <QImage>
#include <algorithm>
#include <gtest/gtest.h>
#include <map>

namespace tavirel::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A program that takes commands: the file the build made, and its name in the program folder.
struct Program {
    const char* built;
    const char* name;
};

void PrintTo(const Program& program, std::ostream* out) {
    *out << program.name;
}

const Program kPrograms[] = {
#ifdef _WIN32
    {TAVIREL_CONSOLE_PROGRAM, "tavirelc.exe"},
    {TAVIREL_PROGRAM, "tavirel.exe"},
#else
    {TAVIREL_PROGRAM, "tavirel"},
#endif
};

// UTF-8 text of a test, as a QString argument.
QString text(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

// A host path as an argument, whatever its characters: from the path's UTF-8, never from the
// ANSI code page of its narrow form on Windows.
std::string utf8(const fs::path& path) {
    const std::u8string name = path.u8string();
    return {name.begin(), name.end()};
}
QString native(const fs::path& path) {
    return QDir::toNativeSeparators(QString::fromStdString(utf8(path)));
}

bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The text with its lines ended by "\n" alone: a Windows program ends them with "\r\n", each.
std::string lines(const std::string& output) {
#ifdef _WIN32
    std::string joined;
    for (std::size_t i = 0; i < output.size(); ++i) {
        if (output[i] == '\n') {
            EXPECT_TRUE(i > 0 && output[i - 1] == '\r') << output;
        }
        if (output[i] != '\r') joined += output[i];
    }
    return joined;
#else
    return output;
#endif
}

class ConsoleTest : public ::testing::TestWithParam<Program> {
protected:
    ConsoleTest() {
        d = world.freeLetter();
        root = world.drive(d);
        start = TempSystem::bitmap(root / "LOGO.SYS", logoBitmap(320));
        wait = TempSystem::bitmap(root / "WINDOWS" / "LOGOW.SYS", logoBitmap(320, 100));
        shutdown = TempSystem::bitmap(root / "WINDOWS" / "LOGOS.SYS", logoBitmap(320, 200));
        a = TempSystem::bitmap(root / "LOGOS" / "a.bmp", logoBitmap(320, 250));
        sunset = TempSystem::bitmap(root / u8"ロゴ" / u8"夕焼け.bmp", logoBitmap(320, 30));
    }

    ProgramRun run(const QStringList& args) const {
        ProgramRun r = program.run(args);
        return {r.code, lines(r.out), lines(r.err)};
    }

    // Every file of the world but the program, with its bytes.
    std::map<std::string, Bytes> snapshot() const {
        std::map<std::string, Bytes> files;
        for (const auto& entry : fs::recursive_directory_iterator(world.root()))
            if (entry.is_regular_file() && entry.path() != program.path())
                files[utf8(entry.path())] = TempSystem::readBytes(entry.path());
        return files;
    }

    std::string dos(const std::string& rest) const { return dosPath(d, rest); }
    QString dosArg(const std::string& rest) const { return text(dos(rest)); }
    std::string ini() const { return TempSystem::readText(world.program() / "Tavirel.ini"); }

    // The letter of the program's own folder, as the program sees it.
    char programLetter() {
#ifdef _WIN32
        return program.path().string().front();
#else
        return world.files().ProgramDirectory().front();
#endif
    }

    TempSystem world;
    const WorldProgram program{world, GetParam().built, GetParam().name};
    char d = 0;
    fs::path root, start, wait, shutdown, a, sunset;
};

TEST_P(ConsoleTest, InfoAndInstallOnATestDriveAreReadBack) {
    const ProgramRun version = run({"--version"});
    EXPECT_EQ(version.code, 0);
    EXPECT_EQ(version.out.rfind("tavirel 2.", 0), 0u) << version.out;

    const ProgramRun info = run({"info", dosArg("LOGOS\\a.bmp")});
    EXPECT_EQ(info.code, 0) << info.err;
    EXPECT_EQ(info.out, dos("LOGOS\\a.bmp") +
                            ": 129078 bytes, 320x400x8 logo, fits the installed format "
                            "(320x400x8), count 250, palette 256\n");
    EXPECT_EQ(info.err, "");

    const Bytes startOriginal = TempSystem::readBytes(start);
    const Bytes waitOriginal = TempSystem::readBytes(wait);
    const ProgramRun install =
        run({"install", "--start", dosArg("LOGOS\\a.bmp"), "--wait", dosArg("LOGOS\\a.bmp")});
    EXPECT_EQ(install.code, 0) << install.err;
    EXPECT_EQ(install.err, "");
    const Bytes chosen = TempSystem::readBytes(a);
    EXPECT_TRUE(TempSystem::readBytes(start) == chosen);
    EXPECT_TRUE(TempSystem::readBytes(wait) == chosen);
    EXPECT_TRUE(TempSystem::readBytes(root / "logo.bmp") == startOriginal);
    EXPECT_TRUE(TempSystem::readBytes(root / "WINDOWS" / "logow.bmp") == waitOriginal);
    EXPECT_FALSE(fs::exists(root / "WINDOWS" / "logos.bmp")) << "the shutdown logo was not named";
    EXPECT_TRUE(has(ini(), "StartBmpFile = " + dos("LOGOS\\a.bmp") + "\r\n")) << ini();
}

// Names outside the ANSI code page (Wine's is 1252 here) reach the program whole and come
// back in UTF-8, in what it writes to stdout and to stderr alike.
TEST_P(ConsoleTest, AJapaneseFileNameIsTakenAndShownInUtf8) {
    const ProgramRun info = run({"info", dosArg("ロゴ\\夕焼け.bmp")});
    EXPECT_EQ(info.code, 0) << info.err;
    EXPECT_EQ(info.out, dos("ロゴ\\夕焼け.bmp") +
                            ": 129078 bytes, 320x400x8 logo, fits the installed format "
                            "(320x400x8), count 30, palette 256\n");

    const ProgramRun install = run({"install", "--shutdown", dosArg("ロゴ\\夕焼け.bmp")});
    EXPECT_EQ(install.code, 0) << install.err;
    EXPECT_TRUE(TempSystem::readBytes(shutdown) == TempSystem::readBytes(sunset));

    const ProgramRun missing = run({"info", dosArg("ロゴ\\朝焼け.bmp")});
    EXPECT_EQ(missing.code, 1);
    EXPECT_EQ(missing.err,
              "tavirel info: " + dos("ロゴ\\朝焼け.bmp") + ": no such file (error 53)\n");
    EXPECT_EQ(missing.out, "");
}

// Bad usage ends with status 2 and one line (and the usage) on stderr; a failure the user can
// mend with 1 and one line; neither writes anything.
TEST_P(ConsoleTest, BadUsageAndFailuresEndWithTheirStatusAndChangeNothing) {
    struct Case {
        QStringList args;
        int code;
        std::string err;
    };
    const Case cases[] = {
        {{"info"}, 2, "tavirel info: missing arguments\n"},
        {{"nosuch"}, 2, "tavirel: unexpected argument nosuch: not a command"},
        {{"set-count", dosArg("LOGOS\\a.bmp"), "many"}, 2, "N must be a whole number: many"},
        {{"install", "--start"}, 2, "tavirel install: Missing value after '--start'."},
        {{"info", "--drive", "E", dosArg("LOGO.SYS")},
         2,
         "--drive E: expected a drive letter, \"=\" and a path"},
        {{"info", dosArg("LOGOS\\none.bmp")},
         1,
         "tavirel info: " + dos("LOGOS\\none.bmp") + ": no such file (error 53)\n"},
        {{"set-count", dosArg("LOGOS\\a.bmp"), "257"},
         1,
         "the count 257 is not in 0..256 for a 320x400x8 logo (error 6)"},
    };
    const auto before = snapshot();
    for (const Case& k : cases) {
        const ProgramRun r = run(k.args);
        const std::string shown = k.args.join(' ').toStdString();
        EXPECT_EQ(r.code, k.code) << shown << "\n" << r.err;
        EXPECT_TRUE(has(r.err, k.err)) << shown << "\n" << r.err;
        if (k.code == 1) {
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        }
        EXPECT_EQ(r.out, "") << shown;
        EXPECT_TRUE(snapshot() == before) << shown << ": something was written";
    }
}

// A FAT disk image given with --drive, in a folder with a Japanese name: read and written
// through the program's own FAT engine, and read back with mtools.
TEST_P(ConsoleTest, AnImageDriveIsReadAndWrittenThroughTheFatEngine) {
    fs::create_directories(world.root() / u8"仮想マシン");
    const fs::path image = images::floppy(world.root() / u8"仮想マシン" / "win95.img");
    images::makeDir(image, 0, "/WINDOWS");
    images::makeDir(image, 0, "/LOGOS");
    images::copyIn(image, 0, start, "/LOGO.SYS");
    images::copyIn(image, 0, wait, "/WINDOWS/LOGOW.SYS");
    images::copyIn(image, 0, a, "/LOGOS/A.BMP");
    const char e = world.freeLetter(static_cast<char>(d + 1));
    const std::string onE = std::string{e, ':', '\\'};
    const QString drive = QString(QChar(e)) + "=" + native(image);

    // The test drive holds a start logo too: the commands that use the installation are told
    // which.
    const ProgramRun info =
        run({"info", text(onE + "LOGOS\\A.BMP"), "--drive", drive, "--target", text(onE)});
    EXPECT_EQ(info.code, 0) << info.err;
    EXPECT_EQ(info.out, onE +
                            "LOGOS\\A.BMP: 129078 bytes, 320x400x8 logo, fits the installed "
                            "format (320x400x8), count 250, palette 256, on " +
                            std::string(1, e) + ":" +
                            " (floppy or volume image, FAT volume without a partition table)\n");

    const ProgramRun installed = run({"--drive", drive, "install", "--target", text(onE), "--start",
                                      text(onE + "LOGOS\\A.BMP")});
    EXPECT_EQ(installed.code, 0) << installed.err;
    EXPECT_TRUE(images::readOut(image, 0, "/LOGO.SYS") == TempSystem::readBytes(a));
    EXPECT_TRUE(images::readOut(image, 0, "/LOGO.BMP") == TempSystem::readBytes(start));
    EXPECT_TRUE(has(ini(), "RootDirectory = " + onE + "\r\n")) << ini();

    // The converter, on Qt's offscreen platform, writes its logo into the image.
    const fs::path png = world.root() / u8"写真.png";
    const RgbaImage source = portraitPicture(300, 500);
    ASSERT_TRUE(QImage(source.pixels.data(), source.width, source.height, source.width * 4,
                       QImage::Format_RGBA8888)
                    .save(native(png)));
    const ProgramRun converted =
        run({"convert", native(png), text(onE + "LOGOS\\NEW.BMP"), "--drive", drive});
    EXPECT_EQ(converted.code, 0) << converted.err;
    EXPECT_EQ(converted.err, "");
    const DecodedLogo logo = decodeLogo(images::readOut(image, 0, "/LOGOS/NEW.BMP"));
    EXPECT_EQ(logo.width, 320);
    EXPECT_EQ(logo.height, 400);
    EXPECT_EQ(logo.bitCount, 8);
    EXPECT_TRUE(images::fsckClean(image, 0));
}

// What --drive cannot take says why, with status 1, and writes nothing: the letter of the
// program's own folder (its settings would be looked for, and written, on the image), and on
// Windows a folder (Windows gives folders their letters itself).
TEST_P(ConsoleTest, ADriveThatCannotBeMappedIsRefusedWithTheReason) {
    const fs::path image = images::floppy(world.root() / "win95.img");
    const fs::path folder = world.root() / "folder";
    TempSystem::bitmap(folder / "LOGO.SYS", logoBitmap(320));
    const auto before = snapshot();

    const char p = programLetter();
    const ProgramRun own =
        run({"info", "--drive", QString(QChar(p)) + "=" + native(image), dosArg("LOGO.SYS")});
    EXPECT_EQ(own.code, 1) << own.err;
    EXPECT_TRUE(has(own.err, std::string{p} + ": is the drive of Tavirel's folder")) << own.err;
    EXPECT_EQ(std::count(own.err.begin(), own.err.end(), '\n'), 1) << own.err;
    EXPECT_EQ(own.out, "");

    const char e = world.freeLetter(static_cast<char>(d + 1));
    const std::string onE = std::string{e, ':', '\\'};
    const ProgramRun folderDrive = run({"info", "--drive", QString(QChar(e)) + "=" + native(folder),
                                        text(onE + "LOGO.SYS"), "--target", text(onE)});
#ifdef _WIN32
    EXPECT_EQ(folderDrive.code, 1) << folderDrive.err;
    EXPECT_TRUE(has(folderDrive.err, "on Windows a folder cannot be a drive; give a disk image"))
        << folderDrive.err;
    EXPECT_EQ(folderDrive.out, "");
#else
    EXPECT_EQ(folderDrive.code, 0) << folderDrive.err;
    EXPECT_TRUE(has(folderDrive.out, onE + "LOGO.SYS: 129078 bytes")) << folderDrive.out;
#endif
    EXPECT_TRUE(snapshot() == before) << "something was written";
}

INSTANTIATE_TEST_SUITE_P(Programs, ConsoleTest, ::testing::ValuesIn(kPrograms),
                         [](const ::testing::TestParamInfo<Program>& param) {
                             std::string name = param.param.name;
                             std::replace(name.begin(), name.end(), '.', '_');
                             return name;
                         });

} // namespace
} // namespace tavirel::test
