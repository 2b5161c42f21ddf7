/*
 * Drives the main window's life from load to close against temporary drives and a fake window.
 * Form_Load takes up the settings, finds the Windows 95 drive or asks for one, and sets width,
 * palette and previews. Assignments made after it stay pending until cmdOK_Click installs them and
 * saves Tavirel.ini, or cmdESC_Click leaves them out. So the tests write files and settings first,
 * then load, and then assign and click. They check files on the drives, the messages and flags
 * kept by the window, and the fields of form and m.
 */
#include "core/Lifecycle.h"
#include "core/Module1.h"
#include "core/Session.h"
#ifndef _WIN32
#include "files/DriveRouter.h"
#include "tests/support/DiskImages.h"
#endif
#include "tests/support/FakeWindow.h"
#include "tests/support/TempSystem.h"
#include "tests/support/TempSystemTest.h"

#include <gtest/gtest.h>
#include <map>

namespace tavirel::test {
namespace {

// Each test starts with its own window, not yet loaded, so it can arrange the disk before it calls
// Form_Load. The references all lead into w, which is why w has to be declared ahead of them.
class LifecycleTest : public TempSystemTest {
protected:
    WindowWorld w{files};
    Session& session = w.session;
    FormState& form = w.form;
    FakeWindow& window = w.window;
    Lifecycle& life = w.life;
    Module1& m = session.m();

    // The user presses ">>" beside each screen with these files.
    void assign(const std::array<std::string, 3>& chosen) {
        // An empty string is handed on as well; a test uses it to leave a screen without a logo.
        // Slot 0 is logo.sys in the root, 1 is logow.sys and 2 is logos.sys in the Windows folder.
        for (int slot = 0; slot < 3; ++slot)
            session.assign(slot, chosen[static_cast<std::size_t>(slot)]);
    }
    void settings(const std::string& text) {
        world.writeText(world.program() / "Tavirel.ini", text);
    }
};

// The system's own Windows folder is a Windows 95 one only where its drive has MSDOS.SYS with
// [Paths] or it holds a wait or shutdown logo; the folder of a Windows 10 host never is, and is
// never written. The window then asks for the Windows 95 disk, and without one only browses.
TEST_F(LifecycleTest, StartWithoutAWindows95DiskAsksForOneAndChangesNothing) {
    // explorer.exe alone is no sign of Windows 95, so the search ends empty and the window asks.
    // The test sets no diskAnswer, so no disk is given.
    world.writeText(c / "WINDOWS" / "explorer.exe", "MZ");
    world.bitmap(c / "LOGOS" / "a.bmp", logoBitmap(640));
    life.Form_Load();
    EXPECT_EQ(window.diskAsks, 1);
    EXPECT_EQ(m.RootDirectory, "");
    // No installed logo can be measured, so 640 is the default, and 640 goes with 16 colours; a
    // 320-wide logo gives 256 in a later test.
    EXPECT_EQ(form.LogoWidth, 640);
    EXPECT_EQ(form.SystemLogoWidth, 640);
    EXPECT_EQ(window.paletteSize, 16);
    EXPECT_EQ(files.CurrentDirectory(), files.ProgramDirectory());
    EXPECT_EQ(window.drivePath, files.ProgramDirectory());
    EXPECT_EQ(form.CurrentDir, files.ProgramDirectory());
    EXPECT_FALSE(fs::exists(world.program() / "Tavirel.ini"));

    assign({dos("LOGOS\\a.bmp"), dos("LOGOS\\a.bmp"), dos("LOGOS\\a.bmp")});
    life.cmdOK_Click();
    ASSERT_EQ(window.messages.size(), 1u);
    EXPECT_NE(window.messages[0].find("Windows 95 のディスクがない"), std::string::npos);
    EXPECT_FALSE(window.closed);
    EXPECT_FALSE(fs::exists(c / "logo.sys"));
    EXPECT_FALSE(fs::exists(c / "WINDOWS" / "logow.sys"));
    EXPECT_FALSE(fs::exists(c / "WINDOWS" / "logos.sys"));
    EXPECT_FALSE(fs::exists(world.program() / "Tavirel.ini"));
}

// The disk the user gives when asked (one beyond the letters searched, A: to J:) is the
// installation, and its Windows folder is the one its MSDOS.SYS names, under the letter it
// has here.
TEST_F(LifecycleTest, TheWindows95DiskGivenWhenAskedIsTheOneChanged) {
    const char d = world.freeLetter('K');
    const fs::path disk = world.drive(d);
    world.writeText(disk / "MSDOS.SYS", "[Paths]\r\nWinDir=C:\\WIN95\r\n[Options]\r\nLogo=1\r\n");
    fs::create_directories(disk / "WIN95");
    world.bitmap(c / "LOGOS" / "a.bmp", logoBitmap(640));
    // Has to be set before Form_Load, because the question comes during loading.
    window.diskAnswer = d;
    life.Form_Load();
    EXPECT_EQ(window.diskAsks, 1);
    // MSDOS.SYS says C:\WIN95, but only the folder part is used; the letter is that of the drive
    // the file was found on.
    EXPECT_EQ(m.RootDirectory, dosPath(d));
    EXPECT_EQ(m.WindowsDirectory, dosPath(d, "WIN95\\"));
    session.assign(1, dos("LOGOS\\a.bmp"));
    life.cmdOK_Click();
    EXPECT_EQ(TempSystem::readBytes(disk / "WIN95" / "logow.sys"),
              TempSystem::readBytes(c / "LOGOS" / "a.bmp"));
    EXPECT_NE(TempSystem::readText(world.program() / "Tavirel.ini")
                  .find("RootDirectory = " + dosPath(d) +
                        "\r\nWindowsDirectory = " + dosPath(d, "WIN95\\") + "\r\n"),
              std::string::npos);
}

// Two drives hold a start logo and the settings remember the other drive's Windows folder: the
// window keeps the highest drive, and every logo and copy goes to that one drive.
TEST_F(LifecycleTest, TheLogosAndTheSettingsBelongToTheDriveOfTheStartLogo) {
    // Searching above letter makes d the higher drive, so the logo there must win over the one on
    // c.
    const char d = world.freeLetter(static_cast<char>(letter + 1));
    const fs::path disk = world.drive(d);
    world.bitmap(c / "LOGO.SYS", marked(0x11));
    world.bitmap(c / "WINDOWS" / "LOGOW.SYS", marked(0x12));
    world.bitmap(c / "WINDOWS" / "LOGOS.SYS", marked(0x13));
    world.bitmap(disk / "LOGO.SYS", marked(0x21));
    world.bitmap(disk / "WINDOWS" / "LOGOW.SYS", marked(0x22));
    world.bitmap(c / "LOGOS" / "a.bmp", marked(0xAA));
    settings(onDrive("WindowsDirectory = C:\\WINDOWS\\\r\nRecentDirectory = C:\\LOGOS\\\r\n"));
    // Maps each file's path to its bytes. It is called once ahead of loading and again after the
    // change, so a new, missing or altered file on c makes the two maps differ.
    const auto before = [&] {
        std::map<std::string, std::vector<std::uint8_t>> held;
        for (const auto& e : fs::recursive_directory_iterator(c))
            if (e.is_regular_file()) held[e.path().string()] = TempSystem::readBytes(e.path());
        return held;
    };
    const auto onC = before();
    life.Form_Load();
    EXPECT_EQ(window.diskAsks, 0);
    EXPECT_EQ(m.RootDirectory, dosPath(d));
    EXPECT_EQ(m.WindowsDirectory, dosPath(d, "WINDOWS\\"));
    assign({dos("LOGOS\\a.bmp"), dos("LOGOS\\a.bmp"), dos("LOGOS\\a.bmp")});
    life.cmdOK_Click();
    EXPECT_EQ(window.messages, std::vector<std::string>{"LOGO変更|設定が完了しました。"});
    // The sources lie on c and the targets on d. logos.sys did not exist there and is created,
    // with no old file to copy.
    const auto a = TempSystem::readBytes(c / "LOGOS" / "a.bmp");
    EXPECT_EQ(TempSystem::readBytes(disk / "LOGO.SYS"), a);
    EXPECT_EQ(TempSystem::readBytes(disk / "WINDOWS" / "LOGOW.SYS"), a);
    EXPECT_EQ(TempSystem::readBytes(disk / "WINDOWS" / "logos.sys"), a);
    // The logos that were replaced live on as .bmp beside the new ones: 0x21 from LOGO.SYS and
    // 0x22 from LOGOW.SYS, and nothing of c's 0x11 or 0x12.
    EXPECT_EQ(TempSystem::readBytes(disk / "logo.bmp"), encodeBitmap(marked(0x21)));
    EXPECT_EQ(TempSystem::readBytes(disk / "WINDOWS" / "logow.bmp"), encodeBitmap(marked(0x22)));
    EXPECT_TRUE(before() == onC) << "the other drive was written";
    EXPECT_NE(TempSystem::readText(world.program() / "Tavirel.ini")
                  .find("RootDirectory = " + dosPath(d) +
                        "\r\nWindowsDirectory = " + dosPath(d, "WINDOWS\\") + "\r\n"),
              std::string::npos);
}

TEST_F(LifecycleTest, StartWithInstalledLogosAndSettings) {
    world.bitmap(c / "WINDOWS" / "LOGOW.SYS", logoBitmap(320));
    world.bitmap(c / "LOGO.SYS", logoBitmap(320));
    world.bitmap(c / "LOGOS" / "a.bmp", logoBitmap(320));
    world.writeText(c / "LOGOS" / "broken.bmp", "not a picture");
    fs::create_directories(c / "LOGOS");
    // The three remembered files are one good, one that cannot be decoded and one that is absent.
    // Only the first ends up with a preview.
    settings(onDrive("WindowsDirectory = C:\\WINDOWS\r\nRecentDirectory = C:\\LOGOS\r\n"
                     "StartBmpFile = C:\\LOGOS\\a.bmp\r\nWaitBmpFile = C:\\LOGOS\\broken.bmp\r\n"
                     "ShutOutBmpFile = C:\\LOGOS\\gone.bmp\r\n"));
    life.Form_Load();
    EXPECT_EQ(form.LogoWidth, 320);
    EXPECT_EQ(form.SystemLogoWidth, 320);
    EXPECT_EQ(window.paletteSize, 256);
    EXPECT_EQ(form.CurrentDir, dos("LOGOS\\"));
    EXPECT_EQ(window.previews, (std::array<std::string, 3>{dos("LOGOS\\a.bmp"), "", ""}));
    // A remembered file that is gone is no assignment, and the settings forget it.
    EXPECT_EQ(window.assignments[2], "");
    EXPECT_EQ(m.BmpFiles[2], "");
    // On a plain folder drive the start logo is copied while loading. The disk image test further
    // down expects no such write before the first change.
    EXPECT_EQ(TempSystem::readBytes(c / "logo.bmp"), TempSystem::readBytes(c / "LOGO.SYS"));
}

TEST_F(LifecycleTest, StartSurvivesWhatCannotBeUsed) {
    world.writeText(c / "WINDOWS" / "logow.sys", "cannot be decoded");
    const char d = world.freeLetter(static_cast<char>(letter + 1));
    world.danglingDrive(d);
    settings(onDrive("WindowsDirectory = C:\\WINDOWS\\\r\n") + "RecentDirectory = " +
             dosPath(d, "GONE\\") + "\r\nStartBmpFile = " + dosPath(d, "x.bmp") + "\r\n");
    window.paletteSize = 99; // so that a width left at 640 shows as a new size of 16
    life.Form_Load();
    EXPECT_EQ(form.LogoWidth, 640);
    EXPECT_EQ(window.paletteSize, 16);
    // The remembered folder is on a drive that cannot be used, so browsing starts in the program
    // folder, while m.RecentDirectory still keeps the remembered one.
    EXPECT_EQ(form.CurrentDir, files.ProgramDirectory());
    EXPECT_EQ(m.RecentDirectory, dosPath(d, "GONE\\"));

    world.bitmap(c / "WINDOWS" / "logow.sys", logoBitmap(800));
    // A second window has its own session and form, so it measures the repaired logo afresh from
    // the same drive.
    WindowWorld second{files};
    second.window.paletteSize = 16;
    second.life.Form_Load();
    EXPECT_EQ(second.form.SystemLogoWidth, 800);
    EXPECT_EQ(second.window.paletteSize, 16); // kept as the window gave it
}

TEST_F(LifecycleTest, ClosingDeletesExactlyTheFrameFiles) {
    life.Form_Load();
    const fs::path program = world.program();
    // Steps of 51 give 0, 51, 102, 153, 204 and 255, so both ends of the range are there.
    for (int n = 0; n < 256; n += 51)
        world.writeText(program / ("_Dmy" + std::to_string(n) + ".bmp"), "");
    world.writeText(program / "_Dmy255.bmp", "");
    // The first three come close to a frame name without being one: 256 is past the end, 007 has
    // leading zeros and -1 is below 0.
    for (const char* keep : {"_Dmy256.bmp", "_Dmy007.bmp", "_Dmy-1.bmp", "other.bmp"})
        world.writeText(program / keep, "");
    world.writeText(c / "_Dmy3.bmp", "");
    life.cmdESC_Click();
    EXPECT_TRUE(window.closed);
    EXPECT_TRUE(window.ended);
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(program))
        if (e.is_regular_file()) left.push_back(e.path().filename().string());
    // Directory order is unspecified, so the names are sorted before the comparison. The exact
    // list also shows that closing wrote no Tavirel.ini.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left,
              (std::vector<std::string>{"_Dmy-1.bmp", "_Dmy007.bmp", "_Dmy256.bmp", "other.bmp"}));
    EXPECT_TRUE(fs::exists(c / "_Dmy3.bmp"));
    EXPECT_TRUE(window.messages.empty());
}

// Windows 95 without any logo file of its own, as it is installed: its MSDOS.SYS says so.
TEST_F(LifecycleTest, ApplyInstallsSavesThenConfirmsAndCloses) {
    world.bitmap(c / "LOGOS" / "a.bmp", logoBitmap(640));
    world.writeText(c / "MSDOS.SYS", "[Paths]\r\nWinDir=C:\\WINDOWS\r\n");
    fs::create_directories(c / "WINDOWS");
    life.Form_Load();
    window.SetDirPath(dos("LOGOS"));
    session.assign(1, dos("LOGOS\\a.bmp"));
    life.cmdOK_Click();
    EXPECT_EQ(TempSystem::readBytes(c / "WINDOWS" / "logow.sys"),
              TempSystem::readBytes(c / "LOGOS" / "a.bmp"));
    EXPECT_FALSE(fs::exists(c / "logo.sys"));
    // The whole file is compared, so key order, CRLF line ends and the empty values of unassigned
    // screens are all fixed here.
    EXPECT_EQ(
        TempSystem::readText(world.program() / "Tavirel.ini"),
        onDrive("RootDirectory = C:\\\r\nWindowsDirectory = C:\\WINDOWS\\\r\nRecentDirectory = "
                "C:\\LOGOS\\\r\n"
                "StartBmpFile = \r\nWaitBmpFile = C:\\LOGOS\\a.bmp\r\nShutOutBmpFile = \r\n"));
    EXPECT_EQ(window.messages, std::vector<std::string>{"LOGO変更|設定が完了しました。"});
    EXPECT_TRUE(window.ended);
}

TEST_F(LifecycleTest, ApplyThatCannotInstallSaysWhichScreenAndStaysOpen) {
    world.bitmap(c / "LOGOS" / "a.bmp", logoBitmap(640));
    const auto wait = world.writeText(c / "WINDOWS" / "logow.sys", "protected");
    TempSystem::setReadOnly(wait);
    life.Form_Load();
    assign({dos("LOGOS\\a.bmp"), dos("LOGOS\\a.bmp"), ""});
    life.cmdOK_Click();
    EXPECT_EQ(window.messages,
              std::vector<std::string>{
                  "LOGO変更|次の画面のロゴを変更できませんでした。\nしばらくお待ち下さい: " +
                  dos("WINDOWS\\logow.sys") + "（ErrCode=75)"});
    EXPECT_FALSE(window.closed);
    EXPECT_EQ(TempSystem::readText(wait), "protected");
    // One failed slot neither stops nor undoes the others: logo.sys is installed, and the settings
    // are saved with its file and an empty WaitBmpFile.
    EXPECT_TRUE(fs::exists(c / "logo.sys"));
    EXPECT_NE(TempSystem::readText(world.program() / "Tavirel.ini")
                  .find(onDrive("StartBmpFile = C:\\LOGOS\\a.bmp\r\nWaitBmpFile = \r\n")),
              std::string::npos);
}

// The logos went in, but Tavirel.ini could not be written: that is not reported as done, and the
// window stays open so that the user can mend it and apply again.
TEST_F(LifecycleTest, ApplyThatCannotWriteTheSettingsSaysSoAndStaysOpen) {
    world.bitmap(c / "LOGOS" / "a.bmp", logoBitmap(640));
    world.bitmap(c / "WINDOWS" / "LOGOW.SYS", logoBitmap(640));
    settings(onDrive("WindowsDirectory = C:\\WINDOWS\\\r\nRecentDirectory = C:\\LOGOS\\\r\n"));
    // Set after the text is written, as the file could not be filled afterwards. Loading can still
    // read it; only the save fails.
    TempSystem::setReadOnly(world.program() / "Tavirel.ini");
    life.Form_Load();
    session.assign(1, dos("LOGOS\\a.bmp"));
    life.cmdOK_Click();
    EXPECT_EQ(TempSystem::readBytes(c / "WINDOWS" / "LOGOW.SYS"),
              TempSystem::readBytes(c / "LOGOS" / "a.bmp"));
    EXPECT_EQ(window.messages,
              std::vector<std::string>{"LOGO変更|ロゴは変更しました。\n設定ファイル " +
                                       files.ProgramDirectory() +
                                       "Tavirel.ini に書き込めませんでした（ErrCode=75)。"});
    EXPECT_FALSE(window.closed);
    EXPECT_EQ(TempSystem::readText(world.program() / "Tavirel.ini"),
              onDrive("WindowsDirectory = C:\\WINDOWS\\\r\nRecentDirectory = C:\\LOGOS\\\r\n"));
}

#ifndef _WIN32
// An emulator may have the disk image open: starting reads it and writes nothing. The start
// logo's copy comes with the first change the user asks for, in the same change.
TEST_F(LifecycleTest, NothingIsWrittenToADiskImageUntilTheUserChangesSomething) {
    const fs::path tree = world.root() / "tree";
    world.bitmap(tree / "LOGO.SYS", marked(0x31));
    world.bitmap(tree / "WINDOWS" / "LOGOW.SYS", marked(0x32));
    world.bitmap(tree / "LOGOS" / "A.BMP", marked(0xAA));
    const fs::path image = images::floppy(world.root() / "win95.img");
    images::copyTree(image, 0, tree);
    const char e = world.freeLetter(static_cast<char>(letter + 1));
    // The link's name is the drive letter in lower case, so E: would be drives/e. The router,
    // built below on the program folder, serves the image under that letter.
    fs::create_symlink(image, world.program() / "drives" /
                                  std::string(1, static_cast<char>(e - 'A' + 'a')));
    // Taken after copyTree, so only what the program itself writes can make a difference.
    const auto untouched = TempSystem::readBytes(image);
    DriveRouter router(files, world.program().string());
    WindowWorld onImage{router};
    onImage.life.Form_Load();
    EXPECT_EQ(onImage.session.m().RootDirectory, dosPath(e));
    EXPECT_EQ(onImage.form.SystemLogoWidth, 320);
    EXPECT_TRUE(TempSystem::readBytes(image) == untouched) << "starting wrote to the image";
    onImage.session.assign(1, dosPath(e, "LOGOS\\A.BMP"));
    onImage.life.cmdOK_Click();
    const FakeWindow& shown = onImage.window;
    EXPECT_TRUE(shown.ended) << (shown.messages.empty() ? "" : shown.messages.front());
    // Slot 1 alone was assigned, so LOGO.SYS must still hold 0x31 while LOGO.BMP holds a copy of
    // it.
    EXPECT_TRUE(images::readOut(image, 0, "/LOGO.BMP") == encodeBitmap(marked(0x31)));
    EXPECT_TRUE(images::readOut(image, 0, "/WINDOWS/LOGOW.BMP") == encodeBitmap(marked(0x32)));
    EXPECT_TRUE(images::readOut(image, 0, "/WINDOWS/LOGOW.SYS") == encodeBitmap(marked(0xAA)));
    EXPECT_TRUE(images::readOut(image, 0, "/LOGO.SYS") == encodeBitmap(marked(0x31)));
}
#endif

TEST_F(LifecycleTest, QuitChangesNoFile) {
    world.bitmap(c / "LOGOS" / "a.bmp", logoBitmap(640));
    world.writeText(c / "logo.sys", "start");
    life.Form_Load();
    // Assigned but never applied: cmdESC_Click drops the three choices, so logo.sys keeps its text
    // and no logow.sys appears.
    assign({dos("LOGOS\\a.bmp"), dos("LOGOS\\a.bmp"), dos("LOGOS\\a.bmp")});
    life.cmdESC_Click();
    EXPECT_EQ(TempSystem::readText(c / "logo.sys"), "start");
    EXPECT_FALSE(fs::exists(c / "WINDOWS" / "logow.sys"));
    EXPECT_FALSE(fs::exists(world.program() / "Tavirel.ini"));
}

} // namespace
} // namespace tavirel::test
