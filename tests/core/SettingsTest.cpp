/*
 * Checks how a settings line splits into key and value, how loading fills a Module1 from
 * Tavirel.ini in the program directory, and how saving writes it back. The fixture gives each test
 * its own temporary system and makes the program directory current before the test body runs.
 * Tests that need a file write it at ini first, then compare the fields of m, the assignments
 * array and the text on disk.
 */
#include "core/Settings.h"
#include "core/Module1.h"
#include "tests/support/ErrorCode.h"
#include "tests/support/TempSystem.h"

#include <gtest/gtest.h>

namespace tavirel::test {
namespace {

// Only the first equals sign splits: "A = b = c, d" gives the key "A" and the value "b = c, d".
TEST(SplitKey, TrimsBlanksUpperCasesAndKeepsTheRestOfTheLine) {
    struct Case {
        const char* line;
        const char* key;
        const char* value;
    };
    // clang-format off
    const Case cases[] = {
        {"WindowsDirectory = C:\\WIN\\", "WINDOWSDIRECTORY", "C:\\WIN\\"},
        {"recentdirectory=D:\\x",        "RECENTDIRECTORY",  "D:\\x"},
        {"  StartBmpFile   =   a b  ",   "STARTBMPFILE",     "a b"},
        {"Key\t= v",                     "KEY\t",            "v"},      // a tab is no blank
        {"Key =\tv\t",                   "KEY",              "\tv\t"},
        {"A = b = c, d",                 "A",                "b = c, d"},
        {"no equals sign",               "",                 "no equals sign"},
        {"",                             "",                 ""},
        {"=",                            "",                 ""},
    };
    // clang-format on
    for (const auto& c : cases) {
        // SplitKey changes its argument, so each case works on its own copy: the key is returned
        // and the value stays behind in text. Without an equals sign the key is empty and text
        // keeps the line.
        std::string text = c.line;
        EXPECT_EQ(SplitKey(text), c.key) << c.line;
        EXPECT_EQ(text, c.value) << c.line;
    }
    // The equals sign is character 40001, past 32767, the largest signed 16-bit value.
    std::string far = std::string(40000, 'x') + "=v";
    EXPECT_EQ(SplitKey(far), ""); // "=" beyond a 16-bit position is not a setting
}

class SettingsTest : public ::testing::Test {
protected:
    // Must stay declared before files and ini, which are initialised from it in declaration order.
    TempSystem world;
    SystemFileServices& files = world.files();
    Module1 m;
    std::array<std::string, 3> assignments{}; // what LoadData hands the window's slots
    fs::path ini = world.program() / "Tavirel.ini";

    void SetUp() override { files.MakeCurrent(files.ProgramDirectory()); }
};

TEST_F(SettingsTest, DefaultsOnlyWithoutAFile) {
    // Filled beforehand, so the check below shows that loading without a file clears old names.
    m.BmpFiles = {"x", "y", "z"};
    EXPECT_FALSE(LoadData(files, m, assignments)); // the values are the defaults
    EXPECT_EQ(m.WindowsDirectory, "C:\\WINDOWS\\");
    EXPECT_EQ(m.RecentDirectory, files.ProgramDirectory());
    EXPECT_EQ(m.BmpFiles, (std::array<std::string, 3>{}));
    EXPECT_FALSE(fs::exists(ini)); // nothing is created before the first apply
}

#ifndef _WIN32
// The host-folder services let a test give the Windows directory any length.
TEST_F(SettingsTest, AWindowsDirectoryTooLongForFiftyCharactersIsAskedForAgain) {
    for (const std::size_t length : {49u, 50u, 70u}) {
        // Three characters of "C:\" plus length - 3 letters give exactly length. With the closing
        // backslash, 49 becomes 50, 50 becomes 51 and 70 becomes 71, so the cases lie at fifty and
        // beyond it.
        const std::string dir = "C:\\" + std::string(length - 3, 'W');
        PosixFileServices longer(world.program().string(), dir);
        longer.MakeCurrent(longer.ProgramDirectory());
        Module1 fresh;
        LoadData(longer, fresh, assignments);
        EXPECT_EQ(fresh.WindowsDirectory, dir + "\\") << length;
    }
}
#endif

TEST_F(SettingsTest, ReadsLinesAsWritten) {
    // Mixes key case, CRLF and LF endings, and a last line with no ending. The tab stays part of
    // its key, so that line sets nothing and the second slot is empty.
    world.writeText(ini, "rootdirectory=D:\\\r\n"
                         "WindowsDirectory = D:\\WIN95\r\n"
                         "RECENTDIRECTORY =\r\n"
                         "StartBmpFile = C:\\a=b,c.bmp\r\n"
                         "WaitBmpFile\t= C:\\tab.bmp\r\n"
                         "garbage line\r\n"
                         "\r\n"
                         "ShutOutBmpFile = C:\\first.bmp\n"
                         "shutoutbmpfile = C:\\second.bmp");
    EXPECT_TRUE(LoadData(files, m, assignments)); // the values come from the file
    EXPECT_EQ(m.RootDirectory, "");               // the start-up finds the root itself
    EXPECT_EQ(m.WindowsDirectory, "D:\\WIN95\\");
    // An empty value still gets its closing backslash.
    EXPECT_EQ(m.RecentDirectory, "\\");
    // When a key is repeated, the later line wins.
    EXPECT_EQ(m.BmpFiles, (std::array<std::string, 3>{"C:\\a=b,c.bmp", "", "C:\\second.bmp"}));
    EXPECT_EQ(assignments, m.BmpFiles);
}

TEST_F(SettingsTest, MissingLinesLeaveItemsAsTheyWere) {
    world.writeText(ini, "StartBmpFile = C:\\s.bmp\r\n");
    m.RecentDirectory = "before";
    LoadData(files, m, assignments);
    // Defaults apply only when there is no file; a file without this line leaves the field empty.
    EXPECT_EQ(m.WindowsDirectory, "");
    EXPECT_EQ(m.RecentDirectory, "before");
    EXPECT_EQ(m.BmpFiles[0], "C:\\s.bmp");
}

TEST_F(SettingsTest, SaveWritesSixLinesAndReadsBackTheSame) {
    m.RootDirectory = "C:\\";
    m.WindowsDirectory = "C:\\WINDOWS\\";
    m.RecentDirectory = "C:\\LOGOS\\";
    m.BmpFiles = {"C:\\LOGOS\\a.bmp", "", "C:\\LOGOS\\b.bmp"};
    EXPECT_FALSE(failureOf([&] { SaveData(files, m); }).has_value());
    EXPECT_EQ(TempSystem::readText(ini), "RootDirectory = C:\\\r\n"
                                         "WindowsDirectory = C:\\WINDOWS\\\r\n"
                                         "RecentDirectory = C:\\LOGOS\\\r\n"
                                         "StartBmpFile = C:\\LOGOS\\a.bmp\r\n"
                                         "WaitBmpFile = \r\n"
                                         "ShutOutBmpFile = C:\\LOGOS\\b.bmp\r\n");
    // A fresh object, so equal fields can only come from the file. RootDirectory is not compared
    // because loading leaves it empty.
    Module1 back;
    LoadData(files, back, assignments);
    EXPECT_EQ(back.WindowsDirectory, m.WindowsDirectory);
    EXPECT_EQ(back.RecentDirectory, m.RecentDirectory);
    EXPECT_EQ(back.BmpFiles, m.BmpFiles);
    EXPECT_EQ(assignments, m.BmpFiles);
}

// A save that did not happen fails to the caller, who reports it: it is never taken for done.
TEST_F(SettingsTest, AFailedSaveFailsAndLeavesTheOldFileWhole) {
    world.writeText(ini, "old settings\r\n");
    TempSystem::setReadOnly(ini);
    m.RootDirectory = "C:\\";
    const std::optional<FileError> failure = failureOf([&] { SaveData(files, m); });
    // Stops the test here if nothing failed, since the lines below dereference failure.
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->code(), ErrCode::PathFileAccess);
    EXPECT_EQ(TempSystem::readText(ini), "old settings\r\n");
    // The lambda returns its text unchanged, so the message is compared in its Japanese wording.
    EXPECT_EQ(settingsFailureText(files, *failure, [](const char* text) { return text; }),
              "設定ファイル " + files.ProgramDirectory() +
                  "Tavirel.ini に書き込めませんでした（ErrCode=75)。");
}

} // namespace
} // namespace tavirel::test
