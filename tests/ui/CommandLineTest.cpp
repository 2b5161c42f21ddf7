/*
 * Checks the command line in two ways. The built program is run as a child process where the exit
 * code and printed text matter, and handleCommandLine is called directly where the test must look
 * into the DriveRouter it has set up. A drive given as an option that cannot be used stops the
 * program, while one found in the drives folder is reported and the start goes on.
 */
#include "app/CommandLine.h"
#include "core/DriveRouter.h"
#include "core/FileError.h"
#include "tests/support/DiskImages.h"
#include "tests/support/TempSystem.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace tavirel::test {
namespace {

struct ProgramRun {
    int code;
    std::string out, err;
};

// Waits up to 20 seconds and reads both streams once the child has ended. A program that does not
// start or end in time fails the test here, but the run is still returned, so the caller's checks
// go on and may fail as well.
ProgramRun runProgram(const QStringList& args) {
    QProcess p;
    p.start(TAVIREL_PROGRAM, args);
    EXPECT_TRUE(p.waitForFinished(20000));
    return {p.exitCode(), p.readAllStandardOutput().toStdString(),
            p.readAllStandardError().toStdString()};
}

TEST(CommandLineTest, TheProgramStopsWithAMessageForWhatItCannotUse) {
    TempSystem world;
    const fs::path qcow = world.root() / "disk.qcow2";
    // The qcow signature followed by zeros is enough to have the format named. The length is given
    // explicitly because a plain literal would end at its first zero.
    TempSystem::writeText(qcow, std::string("QFI\xfb") + std::string(1000, '\0'));
    const std::string missing = (world.root() / "missing").string();
    struct Case {
        QStringList args;
        int code;
        const char* out;
        const char* err;
    };
    // The exit code tells the kinds of failure apart: 2 for arguments that cannot be understood,
    // such as two letters or an empty path, and 1 for a well-formed drive whose target cannot be
    // used.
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
        {{"stray"}, 2, "", "unexpected argument stray"},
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
        // An empty expectation is found in any text, so "" in the table means that the stream is
        // not checked, not that it must be empty.
        EXPECT_NE(r.out.find(c.out), std::string::npos) << shown << "\n" << r.out;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << shown << "\n" << r.err;
    }
}

TEST(CommandLineTest, DrivesMapFoldersAndImagesForThisRun) {
    TempSystem world;
    const fs::path folder = world.root() / "win95";
    TempSystem::writeText(folder / "LOGO.SYS", "start");
    const fs::path image = images::floppy(world.root() / "a.img");
    images::copyIn(image, 0, folder / "LOGO.SYS", "/LOGO.SYS");
    DriveRouter files(world.files(), world.program().string());
    // argv below points into these strings, so they must outlive the call. The lower-case a has to
    // end up as drive A.
    std::string c = "C=" + folder.string(), a = "a=" + image.string();
    char program[] = "tavirel", drive[] = "--drive";
    char* argv[] = {program, drive, c.data(), drive, a.data()};
    const CommandLineOutcome outcome = handleCommandLine(5, argv, files);
    EXPECT_TRUE(outcome.start) << outcome.err;
    // Both files are stored as LOGO.SYS and asked for in lower case, so the lookup must ignore
    // case in the folder and in the image alike.
    EXPECT_EQ(files.ReadTextLines("C:\\logo.sys"), std::vector<std::string>{"start"});
    EXPECT_EQ(files.ReadTextLines("A:\\logo.sys"), std::vector<std::string>{"start"});
    EXPECT_NE(files.imageDrive('A'), nullptr);
    EXPECT_EQ(files.imageDrive('C'), nullptr);
    EXPECT_FALSE(fs::exists(world.program() / "drives" / "c")) << "drives/ is left alone";
}

TEST(CommandLineTest, AnImageInDrivesThatCannotBeUsedIsNamedAtStart) {
    TempSystem world;
    const fs::path vmdk =
        TempSystem::writeText(world.root() / "disk.vmdk", "KDMV" + std::string(600, '\0'));
    // The entry's name gives the drive letter, so d becomes drive D, and the message names the
    // link's target.
    fs::create_symlink(vmdk, world.program() / "drives" / "d");
    DriveRouter files(world.files(), world.program().string());
    char program[] = "tavirel";
    char* argv[] = {program};
    const CommandLineOutcome outcome = handleCommandLine(1, argv, files);
    EXPECT_TRUE(outcome.start);
    EXPECT_NE(outcome.err.find("tavirel: drive D: " + vmdk.string() + ": a VMDK image"),
              std::string::npos)
        << outcome.err;
    const auto drives = files.Drives();
    const auto d = std::find_if(drives.begin(), drives.end(),
                                [](const DriveInfo& i) { return i.letter == 'D'; });
    // The unusable drive stays in the list, marked as not ready, and reading it must raise
    // DiskNotReady instead of giving an empty listing.
    ASSERT_NE(d, drives.end());
    EXPECT_FALSE(d->ready);
    try {
        files.Dir("D:\\*.bmp");
        ADD_FAILURE() << "a drive that is not ready lists nothing";
    } catch (const FileError& e) {
        EXPECT_EQ(e.code(), ErrCode::DiskNotReady);
    }
}

} // namespace
} // namespace tavirel::test
