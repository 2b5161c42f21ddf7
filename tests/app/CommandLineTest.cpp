/*
 * Tests how the command line is read, in two ways. Some tests run the built program and compare
 * its exit status, stdout and stderr; the others call handleCommandLine in this process and look
 * at the outcome it returns: whether to start, exit code, message, command and pictures. The
 * second way hands over a DriveRouter built on a temporary folder tree, and the --drive options
 * act on that router, so reading a file back through it shows whether a mapping took hold.
 * Statuses are 0 for success, 1 for something that cannot be used and 2 for bad usage.
 */
#include "app/CommandLine.h"
#include "files/DriveRouter.h"
#include "files/FileError.h"
#include "tests/support/DiskImages.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TempSystem.h"

#include <QDir>
#include <algorithm>
#include <gtest/gtest.h>

namespace tavirel::test {
namespace {

ProgramRun runProgram(const QStringList& args, const std::map<QString, QString>& env = {}) {
    // The qualifier is needed: in this unnamed namespace the two-parameter runProgram hides the
    // enclosing one, so a bare call with three arguments would not compile.
    return test::runProgram(TAVIREL_PROGRAM, args, env);
}

// Each stream holds the text expected, or nothing at all where none is: help and the version
// go to stdout alone, a failure or bad usage is one line on stderr alone.
TEST(CommandLineTest, TheProgramStopsWithAMessageForWhatItCannotUse) {
    TempSystem world;
    const fs::path qcow = world.root() / "disk.qcow2";
    // The zeros are built by count because a literal would end at its first zero byte. The file is
    // 4 + 1000 = 1004 bytes, and the refusal below must mention qcow2.
    TempSystem::writeText(qcow, std::string("QFI\xfb") + std::string(1000, '\0'));
    const std::string missing = (world.root() / "missing").string();
    struct Case {
        QStringList args;
        int code;
        const char* out; // "" : stdout stays empty
        const char* err; // "" : stderr stays empty
    };
    // A well-formed --drive whose path cannot serve gives 1, while a malformed option or stray
    // word gives 2. The case of bogus before --help shows that the unexpected argument wins over
    // the help.
    const Case cases[] = {
        {{"--help"}, 0, "--drive <LETTER=PATH>", ""},
        {{"--help-all"}, 0, "--drive <LETTER=PATH>", ""},
        {{"--version"}, 0, "tavirel 2.51", ""},
        {{"--drive", "C=" + QString::fromStdString(missing)}, 1, "", "no such folder or file"},
        {{"--drive", "D=" + QString::fromStdString(qcow.string())}, 1, "", "qcow2"},
        {{"--drive", "D=/dev/null"}, 1, "", "neither a folder nor a disk image"},
        {{"--drive", "CD=/tmp"}, 2, "", "expected a drive letter"},
        {{"--drive", "C="}, 2, "", "expected a drive letter"},
        {{"--no-such-option"}, 2, "", "Unknown option"},
        {{"stray"},
         2,
         "",
         "tavirel: unexpected argument stray: not a command or an existing file (see tavirel "
         "--help)"},
        {{"bogus", "--help"}, 2, "", "unexpected argument bogus: not a command"},
        {{"--lang", "fr"}, 2, "", "tavirel: --lang fr: expected ja or en (see tavirel --help)"},
        {{"--lang=fr", "info", "C:\\x.bmp"}, 2, "", "--lang fr: expected ja or en"},
        {{"--target", "E:"}, 2, "", "--target is for the commands"},
        {{"--target", "EE", "info", "C:\\x.bmp"}, 2, "", "--target EE: expected a drive letter"},
        // Qt's own options pass; the bad drive after them still stops the program.
        {{"-platform", "offscreen", "-reverse", "--drive", "C=" + QString::fromStdString(missing)},
         1,
         "",
         "no such folder or file"},
    };
    for (const Case& c : cases) {
        const ProgramRun r = runProgram(c.args);
        const std::string shown = c.args.join(' ').toStdString();
        EXPECT_EQ(r.code, c.code) << shown << "\n" << r.err;
        // An empty expectation has to be its own case: find("") succeeds at position 0 of any
        // text, so unwanted output would otherwise pass.
        const auto holds = [](const std::string& stream, const char* expected) {
            return *expected ? stream.find(expected) != std::string::npos : stream.empty();
        };
        EXPECT_TRUE(holds(r.out, c.out)) << shown << "\nstdout: " << r.out;
        EXPECT_TRUE(holds(r.err, c.err)) << shown << "\nstderr: " << r.err;
        // A failure or bad usage is one line, not the whole help.
        const auto lines = std::count(r.err.begin(), r.err.end(), '\n');
        EXPECT_EQ(lines, c.code == 0 ? 0 : 1) << shown << "\n" << r.err;
    }
    // A file that cannot be a drive is named once, by the option, then the reason.
    for (const std::string& path : {qcow.string(), missing}) {
        const ProgramRun r = runProgram({"--drive", "D=" + QString::fromStdString(path)});
        const std::string named = "tavirel: --drive D=" + path + ": ";
        EXPECT_EQ(r.err.substr(0, named.size()), named) << r.err;
        // The search begins after the checked prefix, so it sees just the reason, where the path
        // must not appear again. On a message shorter than the prefix it would find nothing and
        // pass; the comparison before it catches that.
        EXPECT_EQ(r.err.find(path, named.size()), std::string::npos) << r.err;
    }
}

// Without a display the window cannot open: one line says so, and the status is a failure the
// user can mend, not Qt's abort.
TEST(CommandLineTest, TheWindowWithoutADisplaySaysSoInOneLine) {
    TempSystem world;
    // The drive given is a usable folder, so the display is the one thing left to complain about.
    const ProgramRun r =
        runProgram({"--drive", "C=" + QString::fromStdString(world.drive('C').string())},
                   consoleEnvironment(TAVIREL_PROGRAM));
    EXPECT_EQ(r.code, 1) << r.err;
    // The whole of stderr is compared, final newline included, so an extra line from Qt would fail
    // here.
    EXPECT_EQ(r.err, "tavirel: the window needs a display, and neither DISPLAY nor "
                     "WAYLAND_DISPLAY names one; the commands run without one (tavirel --help)\n");
    EXPECT_EQ(r.out, "");
}

TEST(CommandLineTest, DrivesMapFoldersAndImagesForThisRun) {
    TempSystem world;
    const fs::path folder = world.root() / "win95";
    TempSystem::writeText(folder / "LOGO.SYS", "start");
    const fs::path image = images::floppy(world.root() / "a.img");
    images::copyIn(image, 0, folder / "LOGO.SYS", "/LOGO.SYS");
    DriveRouter files(world.files(), world.program().string());
    // The lower-case letter is deliberate: a= must give the drive read below as A:. Both strings
    // are named variables because argv points into their buffers during the call.
    std::string c = "C=" + folder.string(), a = "a=" + image.string();
    char program[] = "tavirel", drive[] = "--drive";
    char* argv[] = {program, drive, c.data(), drive, a.data()};
    const CommandLineOutcome outcome = handleCommandLine(5, argv, files);
    EXPECT_TRUE(outcome.start) << outcome.err;
    // The file was written as LOGO.SYS and is asked for as logo.sys, so the lookup must ignore
    // case on the folder and on the image alike.
    EXPECT_EQ(files.ReadTextLines("C:\\logo.sys"), std::vector<std::string>{"start"});
    EXPECT_EQ(files.ReadTextLines("A:\\logo.sys"), std::vector<std::string>{"start"});
    EXPECT_NE(files.imageDrive('A'), nullptr);
    EXPECT_EQ(files.imageDrive('C'), nullptr);
    EXPECT_FALSE(fs::exists(world.program() / "drives" / "c")) << "drives/ is left alone";
}

// A file manager hands the pictures to open with the program: the window starts and takes them
// as whole host paths; anything else that is no command stays bad usage.
TEST(CommandLineTest, PicturesInsteadOfACommandGoToTheWindow) {
    TempSystem world;
    // The space and the Japanese letters check that a path arrives as one argument with its
    // characters intact.
    const fs::path photo = TempSystem::writeText(world.root() / "写真 1.jpg", "a picture");
    const fs::path other = TempSystem::writeText(world.root() / "other.png", "another");
    DriveRouter files(world.files(), world.program().string());
    const QString photoPath = QString::fromStdString(photo.string());
    const QString otherPath = QString::fromStdString(other.string());
    // Relative to the directory the tests run in; the outcome must turn it back into the full
    // path.
    const QString relative = QDir::current().relativeFilePath(otherPath);
    const CommandLineOutcome opened =
        handleCommandLine(QStringList{"tavirel", "--lang", "en", photoPath, relative}, files);
    EXPECT_TRUE(opened.start) << opened.err;
    EXPECT_TRUE(opened.command.isEmpty());
    EXPECT_EQ(opened.pictures, (QStringList{photoPath, otherPath}));

    // Options stand anywhere among the pictures; after a command's name they are its own.
    const fs::path disk = world.root() / "disk";
    TempSystem::writeText(disk / "LOGO.SYS", "start");
    const QString e = "E=" + QString::fromStdString(disk.string());
    // Options come before, between and after the pictures, with the value as a separate word or
    // after an equals sign. In the last order -- ends the options and a picture still follows.
    const QStringList orders[] = {
        {"--drive", e, photoPath, relative},
        {photoPath, "--drive", e, relative},
        {photoPath, relative, "--drive", e},
        {photoPath, "--lang", "en", "--drive=" + e, relative},
        {"--lang=en", photoPath, "--drive", e, "--", relative},
    };
    for (const QStringList& order : orders) {
        SCOPED_TRACE(order.join(' ').toStdString());
        // A new router for each order, so that finding E: below proves this order mapped it and
        // not an earlier one.
        DriveRouter run(world.files(), world.program().string());
        const CommandLineOutcome outcome = handleCommandLine(QStringList{"tavirel"} + order, run);
        EXPECT_TRUE(outcome.start) << outcome.err;
        EXPECT_TRUE(outcome.command.isEmpty());
        EXPECT_EQ(outcome.pictures, (QStringList{photoPath, otherPath}));
        EXPECT_EQ(run.ReadTextLines("E:\\LOGO.SYS"), std::vector<std::string>{"start"});
    }
    // Help after a picture that exists succeeds, whereas after a missing one, in the refused cases
    // below, it is bad usage.
    const CommandLineOutcome help =
        handleCommandLine(QStringList{"tavirel", photoPath, "--help"}, files);
    EXPECT_FALSE(help.start);
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("--drive <LETTER=PATH>"), std::string::npos) << help.out;
    DriveRouter forCommand(world.files(), world.program().string());
    const CommandLineOutcome command =
        handleCommandLine(QStringList{"tavirel", "info", photoPath, "--drive", e}, forCommand);
    EXPECT_TRUE(command.start) << command.err;
    // Everything from the command's name on is passed along unchanged, --drive and its value
    // included, and a picture's path there is not taken as one to open.
    EXPECT_EQ(command.command, (QStringList{"info", photoPath, "--drive", e}));
    EXPECT_TRUE(command.pictures.isEmpty());

    struct Case {
        QStringList args;
        const char* err;
    };
    // An existing folder is refused like a missing file, and info counts as a command no longer
    // once a picture stands before it.
    const Case refused[] = {
        {{photoPath, "nosuch.png"},
         "unexpected argument nosuch.png: not a command or an existing file"},
        {{QString::fromStdString(world.root().string())}, "not a command or an existing file"},
        {{"--target", "C:", photoPath}, "--target is for the commands"},
        {{photoPath, "--target", "C:"}, "--target is for the commands"},
        {{photoPath, "--drive", "EE=/tmp"}, "expected a drive letter"},
        {{photoPath, "--no-such-option"}, "Unknown option"},
        {{photoPath, "info"}, "unexpected argument info: not a command or an existing file"},
        {{"nosuch.png", "--help"}, "unexpected argument nosuch.png"},
    };
    for (const Case& c : refused) {
        const CommandLineOutcome outcome =
            handleCommandLine(QStringList{"tavirel"} + c.args, files);
        EXPECT_FALSE(outcome.start) << c.args.join(' ').toStdString();
        EXPECT_EQ(outcome.exitCode, 2);
        EXPECT_NE(outcome.err.find(c.err), std::string::npos) << outcome.err;
    }
}

TEST(CommandLineTest, AnImageInDrivesThatCannotBeUsedIsNamedAtStart) {
    TempSystem world;
    const fs::path vmdk =
        TempSystem::writeText(world.root() / "disk.vmdk", "KDMV" + std::string(600, '\0'));
    // The link has to exist before the router is built, since no option names this drive.
    fs::create_symlink(vmdk, world.program() / "drives" / "d");
    DriveRouter files(world.files(), world.program().string());
    char program[] = "tavirel";
    char* argv[] = {program};
    const CommandLineOutcome outcome = handleCommandLine(1, argv, files);
    // Unlike a bad --drive, which stops the program with 1, an unusable entry in drives/ leaves a
    // message and the start goes on.
    EXPECT_TRUE(outcome.start);
    // The message gives the path of the file the link points to, not of the link.
    EXPECT_NE(outcome.err.find("tavirel: drive D: " + vmdk.string() + ": a VMDK image"),
              std::string::npos)
        << outcome.err;
    const auto drives = files.Drives();
    const auto d = std::find_if(drives.begin(), drives.end(),
                                [](const DriveInfo& i) { return i.letter == 'D'; });
    // Stops the test here, because the next line dereferences the iterator.
    ASSERT_NE(d, drives.end());
    EXPECT_FALSE(d->ready);
    // The drive stays listed but not ready, so Dir must throw DiskNotReady; a plain return would
    // pass unnoticed without the explicit failure after the call.
    try {
        files.Dir("D:\\*.bmp");
        ADD_FAILURE() << "a drive that is not ready lists nothing";
    } catch (const FileError& e) {
        EXPECT_EQ(e.code(), ErrCode::DiskNotReady);
    }
}

} // namespace
} // namespace tavirel::test
