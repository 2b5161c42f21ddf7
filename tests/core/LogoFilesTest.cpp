/*
 * Tests the functions that measure, find, back up and install the three logo files, without a
 * window or session. SetUp fills in the two folders of m by hand, and the tests pass it on along
 * with files. Slot 0 is logo.sys in the root, slot 1 is logow.sys and slot 2 is logos.sys in the
 * Windows folder. InstallLogos takes the assignments by slot, records in m what it managed to
 * install, and returns the slots that failed.
 */
#include "core/LogoFiles.h"
#include "files/FileError.h"
#include "tests/support/FakeWindow.h"
#include "tests/support/TempSystem.h"
#include "tests/support/TempSystemTest.h"

#ifndef _WIN32
#include "files/DriveRouter.h"
#include "tests/support/DiskImages.h"
#endif

#include <gtest/gtest.h>

namespace tavirel::test {
namespace {

class LogoFilesTest : public TempSystemTest {
protected:
    Module1 m;
    std::string currentDir;                   // the folder the browser shows
    std::array<std::string, 3> assignments{}; // what each screen is to get

    void SetUp() override {
        m.WindowsDirectory = dos("WINDOWS\\");
        m.RootDirectory = dos();
        fs::create_directories(c / "WINDOWS");
    }
};

TEST_F(LogoFilesTest, FormatDetectionPrefersTheWaitLogo) {
    struct Case {
        int waitWidth; // 0: absent
        int shutdownWidth;
        std::int16_t expected;
    };
    // clang-format off
    const Case cases[] = {
        {0,   0,   640},
        {320, 0,   320},
        {0,   320, 320},
        {640, 320, 640},
        {320, 640, 320},
        {800, 0,   800},
    };
    // clang-format on
    for (const auto& k : cases) {
        // The rows share one drive, so the logos of the row before must go first; otherwise a 0
        // would not mean absent.
        fs::remove(c / "WINDOWS" / "LOGOW.SYS");
        fs::remove(c / "WINDOWS" / "LOGOS.SYS");
        if (k.waitWidth) world.bitmap(c / "WINDOWS" / "LOGOW.SYS", logoBitmap(k.waitWidth));
        if (k.shutdownWidth) world.bitmap(c / "WINDOWS" / "LOGOS.SYS", logoBitmap(k.shutdownWidth));
        // With neither logo there is no width at all, and the 640 of the first row comes from
        // value_or here. With 320 and 640 the wait logo's 320 wins.
        const std::int16_t width = installedLogoWidth(files, m, headerWidth(files)).value_or(640);
        EXPECT_EQ(width, k.expected) << k.waitWidth << " " << k.shutdownWidth;
    }
}

TEST_F(LogoFilesTest, FindLogoSysSearchesFromJDownAndFindsHiddenFiles) {
    EXPECT_EQ(FindLogoSys(files), "");
    world.writeText(c / "LOGO.SYS", "c");
    EXPECT_EQ(FindLogoSys(files), dos());
    const char later = world.freeLetter(static_cast<char>(letter + 1));
    const fs::path d = world.drive(later);
    world.writeText(d / ".hidden", "");
    world.writeText(d / "logo.sys", "d");
    EXPECT_EQ(FindLogoSys(files), dosPath(later));
    // J: is the first letter tried, and here it leads nowhere; the search has to pass over it and
    // still reach the lower drive.
    world.danglingDrive('J');
    world.writeText(world.drive('K') / "logo.sys", "k"); // beyond J: is not searched
    EXPECT_EQ(FindLogoSys(files), dosPath(later));
}

TEST_F(LogoFilesTest, BackupIsMadeOnceAndOnlyOfAPresentStartLogo) {
    world.writeText(c / "logo.sys", "first");
    backupStartLogo(files, m);
    EXPECT_EQ(TempSystem::readText(c / "logo.bmp"), "first");
    // With a backup already there the second call copies nothing, so logo.bmp keeps the first logo
    // even after logo.sys changes.
    world.writeText(c / "logo.sys", "second");
    backupStartLogo(files, m);
    EXPECT_EQ(TempSystem::readText(c / "logo.bmp"), "first");

    // A hidden start logo is found by the drive search but is not present for the backup.
    const char later = world.freeLetter(static_cast<char>(letter + 1));
    const fs::path d = world.drive(later);
    world.writeText(d / "logo.sys", "hidden");
    // 0x2 is the DOS hidden bit. A false result means the host folder did not keep it, and the
    // test goes on to the image below.
    if (TempSystem::setDosAttrib(d / "logo.sys", 0x2)) {
        m.RootDirectory = FindLogoSys(files);
        EXPECT_EQ(m.RootDirectory, dosPath(later));
        backupStartLogo(files, m);
        EXPECT_FALSE(fs::exists(d / "logo.bmp"));
        return;
    }
    // Where the host folder keeps no DOS attributes, the same is checked on a FAT disk image,
    // whose directory entries always do.
#ifdef _WIN32
    FAIL() << "Windows keeps DOS attributes on every file system";
#else
    fs::remove(d / "logo.sys");
    const fs::path image = images::floppy(world.root() / "hidden.img");
    images::copyIn(image, 0, c / "logo.sys", "/LOGO.SYS");
    images::attrib(image, 0, "+h", "/LOGO.SYS");
    DriveRouter router(files, world.program().string());
    // From here the same letter is served by the image instead of the host folder, whose logo.sys
    // was removed above.
    router.mapDrive(later, image.string());
    m.RootDirectory = FindLogoSys(router);
    EXPECT_EQ(m.RootDirectory, dosPath(later));
    backupStartLogo(router, m);
    EXPECT_EQ(images::listing(image, 0, "/"), "::/LOGO.SYS\n") << "nothing but the hidden logo";
#endif
}

TEST_F(LogoFilesTest, InstallCopiesAssignedSlotsOnly) {
    world.writeText(c / "logo.sys", "old start");
    world.writeText(c / "WINDOWS" / "logos.sys", "old shutdown");
    world.writeText(c / "LOGOS" / "w.bmp", "wait bitmap");
    // Made-up names, so a slot that is wrongly touched shows up in the comparison below.
    m.BmpFiles = {"keep0", "old1", "keep2"};
    currentDir = dos("LOGOS\\");
    assignments[1] = dos("LOGOS\\w.bmp");
    EXPECT_TRUE(InstallLogos(files, m, currentDir, assignments).empty());
    EXPECT_EQ(TempSystem::readText(c / "WINDOWS" / "logow.sys"), "wait bitmap");
    EXPECT_EQ(TempSystem::readText(c / "logo.sys"), "old start");
    EXPECT_EQ(TempSystem::readText(c / "WINDOWS" / "logos.sys"), "old shutdown");
    EXPECT_EQ(m.BmpFiles, (std::array<std::string, 3>{"keep0", dos("LOGOS\\w.bmp"), "keep2"}));
    EXPECT_EQ(m.RecentDirectory, dos("LOGOS\\"));
}

TEST_F(LogoFilesTest, InstallCreatesMissingLogosAndReportsFailedSlots) {
    world.writeText(c / "LOGOS" / "a.bmp", "A");
    const auto shutdown = world.writeText(c / "WINDOWS" / "logos.sys", "protected");
    TempSystem::setReadOnly(shutdown);
    m.BmpFiles = {"", "old1", "old2"};
    // Slot 0 has a good source and no old target, slot 1 a missing source, slot 2 a read-only
    // target. Slot 1 failing must not keep slot 2 from being tried, and failures come back in slot
    // order.
    assignments = {dos("LOGOS\\a.bmp"), dos("LOGOS\\gone.bmp"), dos("LOGOS\\a.bmp")};
    const auto failures = InstallLogos(files, m, currentDir, assignments);
    EXPECT_EQ(TempSystem::readText(c / "logo.sys"), "A"); // created
    EXPECT_EQ(TempSystem::readText(shutdown), "protected");
    ASSERT_EQ(failures.size(), 2u);
    EXPECT_EQ(failures[0].slot, 1);
    EXPECT_EQ(failures[0].code, ErrCode::FileNotFound);
    EXPECT_EQ(failures[1].slot, 2);
    EXPECT_EQ(failures[1].code, ErrCode::PathFileAccess);
    // Only the slot that was really installed records its bitmap.
    EXPECT_EQ(m.BmpFiles, (std::array<std::string, 3>{dos("LOGOS\\a.bmp"), "old1", "old2"}));
}

} // namespace
} // namespace tavirel::test
