/*
 * Writes MSDOS.SYS texts onto a temporary drive and checks what is read back from them: the line
 * that switches the start logo off, the single warning a start gives about it, and the delay and
 * logo flag for the boot screen. Both tables rewrite the same file for each case and delete it at
 * the end, where the line search throws FileError but the timing falls back to its defaults. In
 * both, a key counts under [Options] alone, whatever its case.
 */
#include "core/MsdosSys.h"
#include "tests/support/FakeWindow.h"
#include "tests/support/TempSystem.h"
#include "tests/support/TempSystemTest.h"

#include <chrono>
#include <gtest/gtest.h>
#include <optional>

namespace tavirel::test {
namespace {

using namespace std::chrono_literals;

TEST(MsdosSysTest, FindsLogoZeroInTheOptionsSectionOnly) {
    struct Case {
        const char* text;
        // The matching line with its outer blanks trimmed and a trailing remark kept, so "  logo =
        // 0 " gives "logo = 0". It is nullopt when no line switches the logo off: "00x" is not
        // zero, Logoff is another key, and a section header behind a semicolon opens no section.
        std::optional<std::string> line;
    };
    // clang-format off
    const Case cases[] = {
        {"[Paths]\r\nWinDir=C:\\WINDOWS\r\n[Options]\r\nBootGUI=1\r\nLogo=0\r\n", "Logo=0"},
        {"[options]\r\n  logo = 0 \r\n",                                          "logo = 0"},
        {"[Options]\nLogo=0 ; no logo\n",                                          "Logo=0 ; no logo"},
        {"[Options]\r\nLogo=1\r\n",                                                std::nullopt},
        {"[Options]\r\nLogo=00x\r\n",                                              std::nullopt},
        {"[Paths]\r\nLogo=0\r\n[Options]\r\nBootGUI=1\r\n",                        std::nullopt},
        {";[Options]\r\nLogo=0\r\n",                                               std::nullopt},
        {"[Options]\r\n;Logo=0\r\nLogoff=0\r\n",                                   std::nullopt},
        {"",                                                                       std::nullopt},
    };
    // clang-format on
    TempSystem world;
    const char letter = world.freeLetter();
    const fs::path c = world.drive(letter);
    for (const Case& k : cases) {
        world.writeText(c / "MSDOS.SYS", k.text);
        EXPECT_EQ(logoSwitchOffLine(world.files(), dosPath(letter)), k.line) << k.text;
    }
    fs::remove(c / "MSDOS.SYS");
    EXPECT_THROW(logoSwitchOffLine(world.files(), dosPath(letter)), FileError);
}

TEST(MsdosSysTest, TheStartWarnsOnceWithTheLineToChange) {
    TempSystem world;
    const char letter = world.freeLetter();
    const fs::path c = world.drive(letter);
    world.writeText(c / "LOGO.SYS", "x");
    world.writeText(c / "MSDOS.SYS", "[Options]\r\nBootGUI=1\r\nLogo=0\r\n");
    TempSystem::setReadOnly(c / "MSDOS.SYS");
    // The hidden and system bits come on top of read-only, so the start must find and read the
    // file in spite of them.
    TempSystem::setDosAttrib(c / "MSDOS.SYS", 0x2 | 0x4);
    WindowWorld start{world.files()};
    const FakeWindow& window = start.window;
    start.life.Form_Load();
    // An ASSERT, because the checks below index messages[0].
    ASSERT_EQ(window.messages.size(), 1u);
    EXPECT_NE(window.messages[0].find(dosPath(letter, "MSDOS.SYS")), std::string::npos);
    EXPECT_NE(window.messages[0].find("「Logo=0」"), std::string::npos);
    EXPECT_NE(window.messages[0].find("「Logo=1」"), std::string::npos);

    // Without the line, or without the file, the start says nothing.
    TempSystem::setReadOnly(c / "MSDOS.SYS", false);
    world.writeText(c / "MSDOS.SYS", "[Options]\r\nLogo=1\r\n");
    // A second world is needed because the first one has already started and still holds its
    // message.
    WindowWorld again{world.files()};
    again.life.Form_Load();
    EXPECT_TRUE(again.window.messages.empty());
}

class BootTimingTest : public TempSystemTest {};

// The boot screen's pace as MSDOS.SYS asks for it.
TEST_F(BootTimingTest, BootDelayAndLogoFromMsdosSys) {
    struct Case {
        const char* text;
        // The file counts in seconds: BootDelay=5 gives 5000ms. The first of two lines wins, "x"
        // and "-3" leave the default of 2000ms, and 99999 is capped at 3600 seconds.
        std::chrono::milliseconds delay;
        bool logo;
    };
    // clang-format off
    const Case cases[] = {
        {"[Options]\r\nBootGUI=1\r\nBootDelay=5\r\n",           5000ms, true},
        {"[options]\r\n  bootdelay = 0 ; straight on\r\n",        0ms,    true},
        {"[Options]\r\nBootDelay=5\r\nBootDelay=7\r\n",         5000ms, true},
        {"[Options]\r\nBootDelay=x\r\nLogo=0\r\n",              2000ms, false},
        {"[Options]\r\nBootDelay=-3\r\n",                         2000ms, true},
        {"[Options]\r\nBootDelay=99999\r\n",                      3600000ms, true},
        {"[Paths]\r\nBootDelay=9\r\nLogo=0\r\n[Options]\r\n", 2000ms, true},
        {"",                                                         2000ms, true},
    };
    // clang-format on
    for (const Case& k : cases) {
        world.writeText(c / "MSDOS.SYS", k.text);
        const BootTiming t = readBootTiming(files, dos());
        EXPECT_EQ(t.bootDelay, k.delay) << k.text;
        EXPECT_EQ(t.logoShown, k.logo) << k.text;
        // The step has no key in these texts, so it has to keep its default whatever the delay is.
        EXPECT_EQ(t.step, BootTiming{}.step);
    }
    // Without the file, the defaults.
    fs::remove(c / "MSDOS.SYS");
    const BootTiming t = readBootTiming(files, dos());
    EXPECT_EQ(t.bootDelay, 2000ms);
    EXPECT_TRUE(t.logoShown);
}

} // namespace
} // namespace tavirel::test
