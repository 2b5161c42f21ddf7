/*
 * Checks how a Logo=0 line in MSDOS.SYS is found and what the user is told about it at start. The
 * first test hands texts straight to the search, which gives the matching line or nothing. The
 * second runs the whole start through Form_Load with a window that records its messages, so it
 * also covers the path from the file to the warning. Both work on a drive made by TempSystem, and
 * the file must be written before the search or the start reads it.
 */
#include "core/BootOptions.h"
#include "core/Lifecycle.h"
#include "core/Module1.h"
#include "tests/support/FakeWindow.h"
#include "tests/support/TempSystem.h"

#include <gtest/gtest.h>
#include <optional>

namespace tavirel::test {
namespace {

// The line comes back trimmed at its ends but otherwise as written, inner spaces, case and
// trailing remark included, so that a message can quote it. Section and key ignore case, and a
// section name behind a semicolon opens nothing.
TEST(BootOptionsTest, FindsLogoZeroInTheOptionsSectionOnly) {
    struct Case {
        const char* text;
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
    // An absent file is an error here, not the same as a file without the line; a caller that
    // wants silence has to catch it.
    EXPECT_THROW(logoSwitchOffLine(world.files(), dosPath(letter)), FileError);
}

TEST(BootOptionsTest, TheStartWarnsOnceWithTheLineToChange) {
    TempSystem world;
    const char letter = world.freeLetter();
    const fs::path c = world.drive(letter);
    world.writeText(c / "LOGO.SYS", "x");
    world.writeText(c / "MSDOS.SYS", "[Options]\r\nBootGUI=1\r\nLogo=0\r\n");
    TempSystem::setReadOnly(c / "MSDOS.SYS");
    // The bits are hidden (0x2) and system (0x4). With read-only set as well, the start must still
    // be able to read the file.
    TempSystem::setDosAttrib(c / "MSDOS.SYS", 0x2 | 0x4);
    FormState form;
    FakeWindow window{world.files(), form};
    Module1 m;
    Lifecycle life{world.files(), m, form, window};
    // Window and Lifecycle refer to each other, so this link can be set only once both exist, and
    // must be set before Form_Load runs.
    window.lifecycle = &life;
    life.Form_Load();
    ASSERT_EQ(window.messages.size(), 1u);
    EXPECT_NE(window.messages[0].find(dosPath(letter, "MSDOS.SYS")), std::string::npos);
    EXPECT_NE(window.messages[0].find("「Logo=0」"), std::string::npos);
    EXPECT_NE(window.messages[0].find("「Logo=1」"), std::string::npos);

    // Without the line, or without the file, the start says nothing.
    TempSystem::setReadOnly(c / "MSDOS.SYS", false);
    world.writeText(c / "MSDOS.SYS", "[Options]\r\nLogo=1\r\n");
    // New form, window and module, so that nothing left from the first start can hide or add a
    // message.
    FormState form2;
    FakeWindow window2{world.files(), form2};
    Module1 m2;
    Lifecycle(world.files(), m2, form2, window2).Form_Load();
    EXPECT_TRUE(window2.messages.empty());
}

} // namespace
} // namespace tavirel::test
