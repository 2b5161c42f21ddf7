#include "core/Restore.h"
#include "core/KeptOriginals.h"
#include "core/Lifecycle.h"
#include "core/LogoFiles.h"
#include "core/Session.h"
#include "core/Settings.h"
#include "tests/support/FakeWindow.h"
#include "tests/support/TempSystem.h"
#include "tests/support/TempSystemTest.h"

#ifndef _WIN32
#include "files/DriveRouter.h"
#include "tests/support/DiskImages.h"
#endif

#include <gtest/gtest.h>
#include <memory>

namespace tavirel::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The texts as the core writes them, which the fake window shows.
std::string asWritten(const char* text) {
    return text;
}

class RestoreTest : public TempSystemTest {
protected:
    fs::path windows = c / "WINDOWS";
    WindowWorld w{files};
    Session& session = w.session;
    FormState& form = w.form;
    FakeWindow& window = w.window;
    Module1& m = session.m();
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
        for (int slot = 0; slot < 3; ++slot) session.assign(slot, file);
        EXPECT_TRUE(InstallLogos(files, m, form.CurrentDir, session.assignments()).empty());
        return TempSystem::readBytes(c / "LOGOS" / file.substr(file.rfind('\\') + 1));
    }
    // The window's 「元に戻す」 for slot i.
    Lifecycle::RestoreResult restore(int slot) {
        return w.life.restoreScreen(slot, restoreKindOf(files, m, slot));
    }
    // What ">>" does: the session's assignment, shown on the slot's label.
    void assign(int slot, const std::string& file) {
        session.assign(slot, file);
        window.SetAssignment(slot, file);
    }
};

// The first apply keeps each screen's original, the start screen's too (the start-up keeps it
// as well, but a disk image or a command may reach apply without one).
TEST_F(RestoreTest, ApplyKeepsTheFirstLogosAndNeverReplacesThem) {
    const Bytes wait = TempSystem::readBytes(world.bitmap(target(1), marked(0x111111)));
    const Bytes shutdown = TempSystem::readBytes(world.bitmap(target(2), marked(0x222222)));
    const Bytes start = TempSystem::readBytes(world.bitmap(target(0), marked(0x333333)));
    world.bitmap(c / "LOGOS" / "a.bmp", marked(0xAAAAAA));
    world.bitmap(c / "LOGOS" / "b.bmp", marked(0xBBBBBB));

    const Bytes a = apply(dos("LOGOS\\a.bmp"));
    EXPECT_EQ(TempSystem::readBytes(target(1)), a);
    EXPECT_EQ(TempSystem::readBytes(backup(0)), start);
    EXPECT_EQ(TempSystem::readBytes(backup(1)), wait);
    EXPECT_EQ(TempSystem::readBytes(backup(2)), shutdown);

    const Bytes b = apply(dos("LOGOS\\b.bmp"));
    EXPECT_EQ(TempSystem::readBytes(target(2)), b);
    EXPECT_EQ(TempSystem::readBytes(backup(0)), start);
    EXPECT_EQ(TempSystem::readBytes(backup(1)), wait);
    EXPECT_EQ(TempSystem::readBytes(backup(2)), shutdown);
}

// A copy that the presence test does not see (hidden) is the original all the same: apply
// leaves it and restore finds it. Where this file system keeps no DOS attributes, the same is
// checked on a FAT disk image, whose directory entries always do.
TEST_F(RestoreTest, ACopyThatIsHiddenIsStillTheOriginal) {
    const auto check = [&](FileServices& fs, Module1& on, const std::function<Bytes()>& copy) {
        const Bytes hidden = copy();
        std::array<std::string, 3> assigned{};
        assigned[1] = dosPath(on.RootDirectory.front(), "LOGOS\\a.bmp");
        EXPECT_TRUE(InstallLogos(fs, on, on.RecentDirectory, assigned).empty());
        EXPECT_EQ(copy(), hidden);
        EXPECT_EQ(restoreKindOf(fs, on, 1), RestoreKind::FromCopy);
    };
    world.bitmap(target(1), marked(0x111111));
    world.bitmap(backup(1), marked(0x999999));
    world.bitmap(c / "LOGOS" / "a.bmp", marked(0xAAAAAA));
    if (TempSystem::setDosAttrib(backup(1), Attr::Hidden)) {
        ASSERT_FALSE(isPresent(files, dos("WINDOWS\\logow.bmp"))) << "the copy is not hidden";
        check(files, m, [&] { return TempSystem::readBytes(backup(1)); });
        return;
    }
#ifdef _WIN32
    FAIL() << "Windows keeps DOS attributes on every file system";
#else
    const fs::path image = images::floppy(world.root() / "hidden.img");
    images::makeDir(image, 0, "/WINDOWS");
    images::makeDir(image, 0, "/LOGOS");
    images::copyIn(image, 0, target(1), "/WINDOWS/LOGOW.SYS");
    images::copyIn(image, 0, backup(1), "/WINDOWS/LOGOW.BMP");
    images::copyIn(image, 0, c / "LOGOS" / "a.bmp", "/LOGOS/A.BMP");
    images::attrib(image, 0, "+h", "/WINDOWS/LOGOW.BMP");
    DriveRouter router(files, world.program().string());
    const char e = world.freeLetter(static_cast<char>(letter + 1));
    router.mapDrive(e, image.string());
    ASSERT_FALSE(isPresent(router, dosPath(e, "WINDOWS\\logow.bmp"))) << "the copy is not hidden";
    Module1 onImage;
    onImage.RootDirectory = dosPath(e);
    onImage.WindowsDirectory = dosPath(e, "WINDOWS\\");
    onImage.RecentDirectory = dosPath(e, "LOGOS\\");
    check(router, onImage, [&] { return images::readOut(image, 0, "/WINDOWS/LOGOW.BMP"); });
#endif
}

// Windows 95 installed without a start logo is the usual case: that there was none is what
// the start screen goes back to, after any number of starts and applies.
TEST_F(RestoreTest, AStartLogoThatWasNotThereIsRememberedAndRemovedOnRestore) {
    world.writeText(c / "MSDOS.SYS", "[Paths]\r\nWinDir=C:\\WINDOWS\r\n");
    world.bitmap(c / "LOGOS" / "a.bmp", marked(0xAAAAAA));
    world.bitmap(c / "LOGOS" / "b.bmp", marked(0xBBBBBB));
    const auto run = [&](const char* bitmap) {
        auto start = std::make_unique<WindowWorld>(files);
        start->life.Form_Load();
        EXPECT_EQ(start->session.m().RootDirectory, dos());
        if (bitmap) {
            start->session.assign(0, dos(std::string("LOGOS\\") + bitmap));
            start->life.cmdOK_Click();
            EXPECT_TRUE(start->window.ended);
        }
        return start;
    };
    run("a.bmp");
    EXPECT_EQ(world.readThrough(dos("logo.sys")), TempSystem::readText(c / "LOGOS" / "a.bmp"));
    run("b.bmp");
    run(nullptr);
    // The user's own logo is never taken for the original.
    EXPECT_FALSE(fs::exists(backup(0)));
    // The note lies on the disk, not beside the program: another program folder (or none of
    // its settings) finds it all the same.
    fs::remove(ini);
    EXPECT_NE(TempSystem::readText(windows / kOriginalsFile).find("LOGO.SYS = none"),
              std::string::npos);
    const auto again = run(nullptr);
    const Module1& later = again->session.m();
    ASSERT_EQ(restoreKindOf(files, later, 0), RestoreKind::Remove);
    EXPECT_TRUE(canRestoreWindowsDefault(files, later));
    EXPECT_TRUE(again->life.restoreScreen(0, RestoreKind::Remove).restored);
    EXPECT_FALSE(fs::exists(c / "logo.sys"));
    EXPECT_FALSE(fs::exists(backup(0)));
    EXPECT_EQ(later.BmpFiles[0], "");
    EXPECT_EQ(restoreKindOf(files, later, 0), RestoreKind::None);
    EXPECT_FALSE(canRestoreWindowsDefault(files, later));
}

// A wait or shutdown logo that was not there: the first apply notes it, no later apply copies
// the logo it wrote, and restore takes the logo away again.
TEST_F(RestoreTest, ApplyWithoutAnInstalledLogoNotesThatThereWasNone) {
    world.bitmap(c / "LOGOS" / "a.bmp", marked(0xAAAAAA));
    world.bitmap(c / "LOGOS" / "b.bmp", marked(0xBBBBBB));
    EXPECT_EQ(restoreKindOf(files, m, 1), RestoreKind::None);
    apply(dos("LOGOS\\a.bmp"));
    EXPECT_TRUE(fs::exists(windows / "logow.sys")); // created with the name as written
    apply(dos("LOGOS\\b.bmp"));
    EXPECT_FALSE(fs::exists(backup(1)));
    EXPECT_FALSE(fs::exists(backup(2)));
    EXPECT_EQ(restoreKindOf(files, m, 1), RestoreKind::Remove);
    EXPECT_TRUE(restore(1).restored);
    EXPECT_FALSE(fs::exists(windows / "logow.sys"));
    EXPECT_TRUE(fs::exists(windows / "logos.sys"));
}

TEST_F(RestoreTest, EachScreenComesBackFromItsCopy) {
    const std::string names[] = {dos("logo.bmp"), dos("WINDOWS\\logow.bmp"),
                                 dos("WINDOWS\\logos.bmp")};
    for (int slot = 0; slot < 3; ++slot) {
        const Bytes original = TempSystem::readBytes(
            world.bitmap(backup(slot), marked(0x10u + static_cast<unsigned>(slot))));
        world.bitmap(target(slot), marked(0xEEEEEE));
        assign(slot, dos("LOGOS\\a.bmp"));
        ASSERT_EQ(restoreKindOf(files, m, slot), RestoreKind::FromCopy);
        const Lifecycle::RestoreResult result = restore(slot);
        ASSERT_TRUE(result.restored) << slot;
        EXPECT_FALSE(result.settingsNotSaved.has_value());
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
        EXPECT_EQ(restoreKindOf(files, m, slot), RestoreKind::None);
        EXPECT_FALSE(restore(slot).restored);
        EXPECT_EQ(TempSystem::readBytes(target(slot)), now);
    }
    EXPECT_FALSE(fs::exists(ini));
    EXPECT_TRUE(window.messages.empty());
}

// The start logo goes back to Windows's own on request; the logo removed is kept first when
// its original is not known, so that 「元に戻す」 can still bring it back.
TEST_F(RestoreTest, TheStartScreenGoesBackToWindowsOwnLogoAndKeepsTheOneRemoved) {
    EXPECT_FALSE(canRestoreWindowsDefault(files, m)); // nothing installed at all
    const Bytes own = TempSystem::readBytes(world.bitmap(target(0), marked(0xEEEEEE)));
    TempSystem::setReadOnly(target(0));
    TempSystem::setDosAttrib(target(0), 0x2 | 0x4); // as Windows leaves it
    m.BmpFiles[0] = dos("LOGOS\\a.bmp");
    assign(0, dos("LOGOS\\a.bmp"));
    EXPECT_EQ(restoreKindOf(files, m, 0), RestoreKind::None);
    ASSERT_TRUE(canRestoreWindowsDefault(files, m));
    ASSERT_TRUE(w.life.restoreScreen(0, RestoreKind::WindowsDefault).restored);
    EXPECT_FALSE(fs::exists(target(0)));
    EXPECT_EQ(TempSystem::readBytes(backup(0)), own);
    EXPECT_EQ(m.BmpFiles[0], "");
    EXPECT_EQ(window.assignments[0], "");
    EXPECT_NE(TempSystem::readText(ini).find("StartBmpFile = \r\n"), std::string::npos);
    EXPECT_FALSE(canRestoreWindowsDefault(files, m));
    EXPECT_EQ(restoreKindOf(files, m, 0), RestoreKind::FromCopy);
}

TEST_F(RestoreTest, AReadOnlyLogoStaysAndIsReportedAsApplyReportsIt) {
    for (int slot = 0; slot < 3; ++slot) {
        world.bitmap(backup(slot), marked(0x10u + static_cast<unsigned>(slot)));
        const Bytes now = TempSystem::readBytes(world.bitmap(target(slot), marked(0xEEEEEE)));
        TempSystem::setReadOnly(target(slot));
        m.BmpFiles[static_cast<std::size_t>(slot)] = dos("LOGOS\\a.bmp");
        window.messages.clear();
        EXPECT_FALSE(restore(slot).restored);
        EXPECT_EQ(TempSystem::readBytes(target(slot)), now);
        EXPECT_EQ(m.BmpFiles[static_cast<std::size_t>(slot)], dos("LOGOS\\a.bmp"));
        EXPECT_EQ(
            window.messages,
            std::vector<std::string>{
                "LOGO変更|" +
                installFailureText({{slot, 75, FileError(75), logoTarget(m, slot)}}, asWritten)});
        EXPECT_NE(window.messages.front().find(kSlots[static_cast<std::size_t>(slot)].screenName),
                  std::string::npos);
        EXPECT_NE(window.messages.front().find("ErrCode=75"), std::string::npos);
    }
    EXPECT_FALSE(fs::exists(ini));
}

// A restore that put the logo back but could not write the settings says so.
TEST_F(RestoreTest, SettingsThatCannotBeWrittenAreReportedAfterTheRestore) {
    const Bytes original = TempSystem::readBytes(world.bitmap(backup(1), marked(0x10)));
    world.bitmap(target(1), marked(0xEEEEEE));
    world.writeText(ini, "old\r\n");
    TempSystem::setReadOnly(ini);
    const Lifecycle::RestoreResult result = restore(1);
    EXPECT_TRUE(result.restored);
    ASSERT_TRUE(result.settingsNotSaved.has_value());
    EXPECT_EQ(result.settingsNotSaved->code(), ErrCode::PathFileAccess);
    EXPECT_EQ(TempSystem::readBytes(target(1)), original);
    EXPECT_EQ(TempSystem::readText(ini), "old\r\n");
}

// The command line restores without a window: the same file work, failures as FileError.
TEST_F(RestoreTest, WithoutAWindowTheFileWorkThrowsAndChangesNothing) {
    world.bitmap(backup(1), marked(0x10));
    const Bytes now = TempSystem::readBytes(world.bitmap(target(1), marked(0xEEEEEE)));
    TempSystem::setReadOnly(target(1));
    try {
        restoreLogoFile(files, m, 1, RestoreKind::FromCopy);
        ADD_FAILURE() << "a read-only logo was replaced";
    } catch (const FileError& e) {
        EXPECT_EQ(e.code(), 75);
    }
    EXPECT_EQ(TempSystem::readBytes(target(1)), now);
    EXPECT_EQ(m.BmpFiles[1], "");
    TempSystem::setReadOnly(target(1), false);
    restoreLogoFile(files, m, 1, RestoreKind::FromCopy);
    EXPECT_EQ(TempSystem::readBytes(target(1)), TempSystem::readBytes(backup(1)));
    EXPECT_EQ(restoreKindOf(files, m, 2), RestoreKind::None);
    EXPECT_FALSE(fs::exists(ini)); // the caller saves the settings
}

} // namespace
} // namespace tavirel::test
