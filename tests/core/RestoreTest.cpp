#include "core/Restore.h"
#include "core/LogoFiles.h"
#include "core/Settings.h"
#include "tests/support/FakeWindow.h"
#include "tests/support/TempSystem.h"
#include "tests/support/TempSystemTest.h"

#include <gtest/gtest.h>

namespace tavirel::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

class RestoreTest : public TempSystemTest {
protected:
    fs::path windows = c / "WINDOWS";
    FormState form;
    FakeWindow window{files, form};
    Module1 m;
    fs::path ini = world.program() / kSettingsFile;

    void SetUp() override {
        m.RootDirectory = dos();
        m.WindowsDirectory = dos("WINDOWS\\");
        m.RecentDirectory = dos("LOGOS\\");
        form.CurrentDir = dos("LOGOS\\");
        fs::create_directories(windows);
        files.MakeCurrent(files.ProgramDirectory());
    }
    // The host file of slot i's logo or copy (names as Windows 95 writes them).
    fs::path target(int slot) const {
        return slot == 0 ? c / "LOGO.SYS" : windows / (slot == 1 ? "LOGOW.SYS" : "LOGOS.SYS");
    }
    fs::path backup(int slot) const {
        return slot == 0 ? c / "logo.bmp" : windows / (slot == 1 ? "logow.bmp" : "logos.bmp");
    }
    Bytes apply(const std::string& file) {
        window.assignments = {file, file, file};
        EXPECT_TRUE(InstallLogos(files, m, form, window).empty());
        return TempSystem::readBytes(c / "LOGOS" / file.substr(file.rfind('\\') + 1));
    }
};

TEST_F(RestoreTest, ApplyKeepsTheFirstWaitAndShutdownLogosAndNeverReplacesThem) {
    const Bytes wait = TempSystem::readBytes(world.bitmap(target(1), marked(0x111111)));
    const Bytes shutdown = TempSystem::readBytes(world.bitmap(target(2), marked(0x222222)));
    world.bitmap(target(0), marked(0x333333));
    world.bitmap(c / "LOGOS" / "a.bmp", marked(0xAAAAAA));
    world.bitmap(c / "LOGOS" / "b.bmp", marked(0xBBBBBB));

    const Bytes a = apply(dos("LOGOS\\a.bmp"));
    EXPECT_EQ(TempSystem::readBytes(target(1)), a);
    EXPECT_EQ(TempSystem::readBytes(backup(1)), wait);
    EXPECT_EQ(TempSystem::readBytes(backup(2)), shutdown);
    // The start logo's copy is the start-up's to make, not apply's.
    EXPECT_FALSE(fs::exists(backup(0)));

    const Bytes b = apply(dos("LOGOS\\b.bmp"));
    EXPECT_EQ(TempSystem::readBytes(target(2)), b);
    EXPECT_EQ(TempSystem::readBytes(backup(1)), wait);
    EXPECT_EQ(TempSystem::readBytes(backup(2)), shutdown);
}

TEST_F(RestoreTest, ACopyThatIsHiddenIsStillTheOriginal) {
    world.bitmap(target(1), marked(0x111111));
    const Bytes hidden = TempSystem::readBytes(world.bitmap(backup(1), marked(0x999999)));
    if (!TempSystem::setDosAttrib(backup(1), 0x2)) GTEST_SKIP() << "no extended attributes here";
    world.bitmap(c / "LOGOS" / "a.bmp", marked(0xAAAAAA));
    apply(dos("LOGOS\\a.bmp"));
    EXPECT_EQ(TempSystem::readBytes(backup(1)), hidden);
    EXPECT_EQ(RestoreKindOf(files, m, 1), RestoreKind::FromCopy);
}

TEST_F(RestoreTest, ApplyWithoutAnInstalledLogoKeepsNoCopy) {
    world.bitmap(c / "LOGOS" / "a.bmp", marked(0xAAAAAA));
    apply(dos("LOGOS\\a.bmp"));
    EXPECT_TRUE(fs::exists(windows / "logow.sys")); // created with the name as written
    EXPECT_FALSE(fs::exists(backup(1)));
    EXPECT_FALSE(fs::exists(backup(2)));
    EXPECT_EQ(RestoreKindOf(files, m, 1), RestoreKind::None);
}

TEST_F(RestoreTest, EachScreenComesBackFromItsCopy) {
    const std::string names[] = {dos("logo.bmp"), dos("WINDOWS\\logow.bmp"),
                                 dos("WINDOWS\\logos.bmp")};
    for (int slot = 0; slot < 3; ++slot) {
        const Bytes original = TempSystem::readBytes(
            world.bitmap(backup(slot), marked(0x10u + static_cast<unsigned>(slot))));
        world.bitmap(target(slot), marked(0xEEEEEE));
        window.assignments[static_cast<std::size_t>(slot)] = dos("LOGOS\\a.bmp");
        ASSERT_EQ(RestoreKindOf(files, m, slot), RestoreKind::FromCopy);
        ASSERT_TRUE(RestoreLogo(files, m, window, slot)) << slot;
        EXPECT_EQ(TempSystem::readBytes(target(slot)), original);
        EXPECT_EQ(TempSystem::readBytes(backup(slot)), original); // the copy stays for later
        EXPECT_EQ(m.BmpFiles[static_cast<std::size_t>(slot)], names[slot]);
        EXPECT_EQ(window.assignments[static_cast<std::size_t>(slot)], "");
        EXPECT_EQ(window.previews[static_cast<std::size_t>(slot)], names[slot]);
    }
    EXPECT_TRUE(window.messages.empty());
    EXPECT_EQ(
        TempSystem::readText(ini),
        onDrive(
            "RootDirectory = C:\\\r\nWindowsDirectory = C:\\WINDOWS\\\r\nRecentDirectory = "
            "C:\\LOGOS\\\r\nStartBmpFile = C:\\logo.bmp\r\nWaitBmpFile = C:\\WINDOWS\\logow.bmp\r\n"
            "ShutOutBmpFile = C:\\WINDOWS\\logos.bmp\r\n"));
}

TEST_F(RestoreTest, WithoutACopyTheWaitAndShutdownScreensOfferNothing) {
    for (int slot : {1, 2}) {
        const Bytes now = TempSystem::readBytes(world.bitmap(target(slot), marked(0xEEEEEE)));
        EXPECT_EQ(RestoreKindOf(files, m, slot), RestoreKind::None);
        EXPECT_FALSE(RestoreLogo(files, m, window, slot));
        EXPECT_EQ(TempSystem::readBytes(target(slot)), now);
    }
    EXPECT_FALSE(fs::exists(ini));
    EXPECT_TRUE(window.messages.empty());
}

TEST_F(RestoreTest, TheStartScreenWithoutACopyGoesBackToWindowsOwnLogo) {
    EXPECT_EQ(RestoreKindOf(files, m, 0), RestoreKind::None); // nothing installed at all
    world.bitmap(target(0), marked(0xEEEEEE));
    TempSystem::setReadOnly(target(0));
    TempSystem::setDosAttrib(target(0), 0x2 | 0x4); // as Windows leaves it
    m.BmpFiles[0] = dos("LOGOS\\a.bmp");
    window.assignments[0] = dos("LOGOS\\a.bmp");
    ASSERT_EQ(RestoreKindOf(files, m, 0), RestoreKind::WindowsDefault);
    ASSERT_TRUE(RestoreLogo(files, m, window, 0));
    EXPECT_FALSE(fs::exists(target(0)));
    EXPECT_EQ(m.BmpFiles[0], "");
    EXPECT_EQ(window.assignments[0], "");
    EXPECT_NE(TempSystem::readText(ini).find("StartBmpFile = \r\n"), std::string::npos);
    EXPECT_EQ(RestoreKindOf(files, m, 0), RestoreKind::None);
}

TEST_F(RestoreTest, AReadOnlyLogoStaysAndIsReportedAsApplyReportsIt) {
    for (int slot = 0; slot < 3; ++slot) {
        world.bitmap(backup(slot), marked(0x10u + static_cast<unsigned>(slot)));
        const Bytes now = TempSystem::readBytes(world.bitmap(target(slot), marked(0xEEEEEE)));
        TempSystem::setReadOnly(target(slot));
        m.BmpFiles[static_cast<std::size_t>(slot)] = dos("LOGOS\\a.bmp");
        window.messages.clear();
        EXPECT_FALSE(RestoreLogo(files, m, window, slot));
        EXPECT_EQ(TempSystem::readBytes(target(slot)), now);
        EXPECT_EQ(m.BmpFiles[static_cast<std::size_t>(slot)], dos("LOGOS\\a.bmp"));
        EXPECT_EQ(window.messages,
                  std::vector<std::string>{"LOGO変更|" + InstallFailureText({{slot, 75}}, window)});
        EXPECT_NE(window.messages.front().find(kSlots[static_cast<std::size_t>(slot)].screenName),
                  std::string::npos);
        EXPECT_NE(window.messages.front().find("ErrCode=75"), std::string::npos);
    }
    EXPECT_FALSE(fs::exists(ini));
}

// The command line restores without a window: the same file work, failures as FileError.
TEST_F(RestoreTest, WithoutAWindowTheFileWorkThrowsAndChangesNothing) {
    world.bitmap(backup(1), marked(0x10));
    const Bytes now = TempSystem::readBytes(world.bitmap(target(1), marked(0xEEEEEE)));
    TempSystem::setReadOnly(target(1));
    try {
        RestoreLogoFile(files, m, 1);
        ADD_FAILURE() << "a read-only logo was replaced";
    } catch (const FileError& e) {
        EXPECT_EQ(e.code(), 75);
    }
    EXPECT_EQ(TempSystem::readBytes(target(1)), now);
    EXPECT_EQ(m.BmpFiles[1], "");
    TempSystem::setReadOnly(target(1), false);
    EXPECT_EQ(RestoreLogoFile(files, m, 1), RestoreKind::FromCopy);
    EXPECT_EQ(TempSystem::readBytes(target(1)), TempSystem::readBytes(backup(1)));
    EXPECT_EQ(RestoreLogoFile(files, m, 2), RestoreKind::None);
}

} // namespace
} // namespace tavirel::test
