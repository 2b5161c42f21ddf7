#include "core/Lifecycle.h"
#include "core/Module1.h"
#include "tests/support/FakeWindow.h"
#include "tests/support/TempSystem.h"

#include <gtest/gtest.h>

namespace tavirel::test {
namespace {

class LifecycleTest : public ::testing::Test {
protected:
    TempSystem world;
    fs::path c = world.drive('C');
    PosixFileServices& files = world.files();
    FormState form;
    FakeWindow window{files, form};
    Module1 m;
    Lifecycle life{files, m, form, window};

    void SetUp() override { window.lifecycle = &life; }
    void settings(const std::string& text) {
        world.writeText(world.program() / "Tavirel.ini", text);
    }
};

TEST_F(LifecycleTest, StartWithNothingInstalled) {
    life.Form_Load();
    EXPECT_EQ(form.LogoWidth, 640);
    EXPECT_EQ(form.SystemLogoWidth, 640);
    EXPECT_EQ(window.paletteSize, 16);
    EXPECT_EQ(m.RootDirectory, "C:\\"); // from the Windows directory
    EXPECT_EQ(files.CurrentDirectory(), files.ProgramDirectory());
    EXPECT_EQ(window.drivePath, files.ProgramDirectory());
    EXPECT_EQ(form.CurrentDir, files.ProgramDirectory());
    EXPECT_FALSE(fs::exists(world.program() / "Tavirel.ini"));
}

TEST_F(LifecycleTest, StartWithInstalledLogosAndSettings) {
    world.bitmap(c / "WINDOWS" / "LOGOW.SYS", logoBitmap(320));
    world.bitmap(c / "LOGO.SYS", logoBitmap(320));
    world.bitmap(c / "LOGOS" / "a.bmp", logoBitmap(320));
    world.writeText(c / "LOGOS" / "broken.bmp", "not a picture");
    fs::create_directories(c / "LOGOS");
    settings("WindowsDirectory = C:\\WINDOWS\r\nRecentDirectory = C:\\LOGOS\r\n"
             "StartBmpFile = C:\\LOGOS\\a.bmp\r\nWaitBmpFile = C:\\LOGOS\\broken.bmp\r\n"
             "ShutOutBmpFile = C:\\LOGOS\\gone.bmp\r\n");
    life.Form_Load();
    EXPECT_EQ(form.LogoWidth, 320);
    EXPECT_EQ(form.SystemLogoWidth, 320);
    EXPECT_EQ(window.paletteSize, 256);
    EXPECT_EQ(form.CurrentDir, "C:\\LOGOS\\");
    EXPECT_EQ(window.previews, (std::array<std::string, 3>{"C:\\LOGOS\\a.bmp", "", ""}));
    EXPECT_EQ(window.assignments[2], "C:\\LOGOS\\gone.bmp");
    EXPECT_EQ(TempSystem::readBytes(c / "logo.bmp"), TempSystem::readBytes(c / "LOGO.SYS"));
}

TEST_F(LifecycleTest, StartSurvivesWhatCannotBeUsed) {
    world.writeText(c / "WINDOWS" / "logow.sys", "cannot be decoded");
    world.danglingDrive('D');
    settings("WindowsDirectory = C:\\WINDOWS\\\r\nRecentDirectory = D:\\GONE\\\r\n"
             "StartBmpFile = D:\\x.bmp\r\n");
    window.paletteSize = 99; // so that a width left at 640 shows as a new size of 16
    life.Form_Load();
    EXPECT_EQ(form.LogoWidth, 640);
    EXPECT_EQ(window.paletteSize, 16);
    EXPECT_EQ(form.CurrentDir, files.ProgramDirectory());
    EXPECT_EQ(m.RecentDirectory, "D:\\GONE\\");

    world.bitmap(c / "WINDOWS" / "logow.sys", logoBitmap(800));
    FormState form2;
    FakeWindow window2{files, form2};
    window2.paletteSize = 16;
    Module1 m2;
    Lifecycle(files, m2, form2, window2).Form_Load();
    EXPECT_EQ(form2.SystemLogoWidth, 800);
    EXPECT_EQ(window2.paletteSize, 16); // kept as the window gave it
}

TEST_F(LifecycleTest, ClosingDeletesExactlyTheFrameFiles) {
    life.Form_Load();
    const fs::path program = world.program();
    for (int n = 0; n < 256; n += 51)
        world.writeText(program / ("_Dmy" + std::to_string(n) + ".bmp"), "");
    world.writeText(program / "_Dmy255.bmp", "");
    for (const char* keep : {"_Dmy256.bmp", "_Dmy007.bmp", "_Dmy-1.bmp", "other.bmp"})
        world.writeText(program / keep, "");
    world.writeText(c / "_Dmy3.bmp", "");
    life.cmdESC_Click();
    EXPECT_TRUE(window.closed);
    EXPECT_TRUE(window.ended);
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(program))
        if (e.is_regular_file()) left.push_back(e.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left,
              (std::vector<std::string>{"_Dmy-1.bmp", "_Dmy007.bmp", "_Dmy256.bmp", "other.bmp"}));
    EXPECT_TRUE(fs::exists(c / "_Dmy3.bmp"));
    EXPECT_TRUE(window.messages.empty());
}

TEST_F(LifecycleTest, ApplyInstallsSavesThenConfirmsAndCloses) {
    world.bitmap(c / "LOGOS" / "a.bmp", logoBitmap(640));
    fs::create_directories(c / "WINDOWS");
    life.Form_Load();
    window.SetDirPath("C:\\LOGOS");
    window.assignments[1] = "C:\\LOGOS\\a.bmp";
    life.cmdOK_Click();
    EXPECT_EQ(TempSystem::readBytes(c / "WINDOWS" / "logow.sys"),
              TempSystem::readBytes(c / "LOGOS" / "a.bmp"));
    EXPECT_FALSE(fs::exists(c / "logo.sys"));
    EXPECT_EQ(TempSystem::readText(world.program() / "Tavirel.ini"),
              "RootDirectory = C:\\\r\nWindowsDirectory = C:\\WINDOWS\\\r\nRecentDirectory = "
              "C:\\LOGOS\\\r\n"
              "StartBmpFile = \r\nWaitBmpFile = C:\\LOGOS\\a.bmp\r\nShutOutBmpFile = \r\n");
    EXPECT_EQ(window.messages, std::vector<std::string>{"LOGO変更|設定が完了しました。"});
    EXPECT_TRUE(window.ended);
}

TEST_F(LifecycleTest, ApplyThatCannotInstallSaysWhichScreenAndStaysOpen) {
    world.bitmap(c / "LOGOS" / "a.bmp", logoBitmap(640));
    const auto wait = world.writeText(c / "WINDOWS" / "logow.sys", "protected");
    TempSystem::setReadOnly(wait);
    life.Form_Load();
    window.assignments = {"C:\\LOGOS\\a.bmp", "C:\\LOGOS\\a.bmp", ""};
    life.cmdOK_Click();
    EXPECT_EQ(
        window.messages,
        std::vector<std::string>{
            "LOGO変更|次の画面のロゴを変更できませんでした。\nしばらくお待ち下さい（ErrCode=75)"});
    EXPECT_FALSE(window.closed);
    EXPECT_EQ(TempSystem::readText(wait), "protected");
    EXPECT_TRUE(fs::exists(c / "logo.sys"));
    EXPECT_NE(TempSystem::readText(world.program() / "Tavirel.ini")
                  .find("StartBmpFile = C:\\LOGOS\\a.bmp\r\nWaitBmpFile = \r\n"),
              std::string::npos);
}

TEST_F(LifecycleTest, QuitChangesNoFile) {
    world.bitmap(c / "LOGOS" / "a.bmp", logoBitmap(640));
    world.writeText(c / "logo.sys", "start");
    life.Form_Load();
    window.assignments = {"C:\\LOGOS\\a.bmp", "C:\\LOGOS\\a.bmp", "C:\\LOGOS\\a.bmp"};
    life.cmdESC_Click();
    EXPECT_EQ(TempSystem::readText(c / "logo.sys"), "start");
    EXPECT_FALSE(fs::exists(c / "WINDOWS" / "logow.sys"));
    EXPECT_FALSE(fs::exists(world.program() / "Tavirel.ini"));
}

} // namespace
} // namespace tavirel::test
