/*
 * Runs findInstallation and the smaller checks for a Windows 95 disk against throwaway drives. The
 * bulk is one table: a row's arrange writes files on two drives, its clues go to findInstallation,
 * and the result is compared with the row. Rows say C and D, and the loop translates these to the
 * letters free at run time and back. The last two tests call the smaller checks directly, first
 * with the system's own Windows folder and then with a disk built up step by step.
 */
#include "core/Installation.h"
#include "files/DosPath.h"
#include "files/FileServices.h"
#include "tests/support/TempSystem.h"

#include <functional>
#include <gtest/gtest.h>

namespace tavirel::test {
namespace {

// Two drives of a world, "C" and "D" in the table (their letters are the world's choice).
struct Drives {
    fs::path c, d;
};

// The last three fields hold the expected result, the others set the scene and the clues. C and D
// stand for the two test drives, so a new row must not rely on real drive letters.
struct Case {
    const char* what;
    std::function<void(const Drives&)> arrange;
    const char* remembered; // the clues' Windows folder, on "C:" or "D:"
    bool fromSettings;
    // A drive the caller names outright. It outranks a logo.sys on another drive, and when it
    // holds no Windows 95 the search gives nothing instead of trying others.
    char target;            // 'C', 'D' or 0
    char root;              // 'C', 'D' or 0 for none
    const char* windows;    // below the root, when there is one
    const char* logoDrives; // the drives holding logo.sys, highest first
};

// The content is no picture: the rows depend on a file being there, not on its being a decodable
// logo.
const auto file = [](const fs::path& p) { TempSystem::writeText(p, "x"); };
const auto paths = [](const fs::path& drive, const char* winDir) {
    TempSystem::writeText(drive / "MSDOS.SYS",
                          std::string("[Options]\r\nBootGUI=1\r\n[Paths]\r\nWinDir=") + winDir +
                              "\r\nWinBootDir=" + winDir + "\r\n");
};

// clang-format off
const Case kCases[] = {
    {"logo.sys on two drives: the higher one, and \\WINDOWS when nothing names a folder",
     [](const Drives& w) { file(w.c / "LOGO.SYS"); file(w.d / "logo.sys"); },
     "C:\\WINDOWS\\", true, 0, 'D', "WINDOWS\\", "DC"},
    {"the settings' folder where it lies on the root's drive",
     [](const Drives& w) { file(w.d / "LOGO.SYS"); },
     "D:\\WIN\\", true, 0, 'D', "WIN\\", "D"},
    {"the settings' folder on another drive is not followed: MSDOS.SYS names it on this one",
     [](const Drives& w) { file(w.d / "LOGO.SYS"); paths(w.d, "C:\\WIN98");
                           // The other drive's WINDOWS holds a wait logo, so the remembered folder
                           // is a believable one and only the rule of one drive keeps it out.
                           fs::create_directories(w.d / "WIN98"); file(w.c / "WINDOWS" / "LOGOW.SYS"); },
     "C:\\WINDOWS\\", true, 0, 'D', "WIN98\\", "D"},
    {"MSDOS.SYS names a folder that is not there: the folder holding a shutdown logo",
     [](const Drives& w) { file(w.d / "LOGO.SYS"); paths(w.d, "C:\\GONE");
                           file(w.d / "W95" / "LOGOS.SYS"); },
     "C:\\WINDOWS\\", true, 0, 'D', "W95\\", "D"},
    {"of the folders holding logos, WINDOWS first, named as the disk names it",
     [](const Drives& w) { file(w.d / "LOGO.SYS"); file(w.d / "AAA" / "LOGOW.SYS");
                           file(w.d / "windows" / "LOGOW.SYS"); },
     "", false, 0, 'D', "windows\\", "D"},
    {"the system's own folder on the root's drive is not taken: MSDOS.SYS names Windows 95's",
     [](const Drives& w) { file(w.d / "LOGO.SYS"); paths(w.d, "C:\\WINDOWS");
                           // Both folders lie on the root's drive, so with fromSettings false
                           // sharing the drive is not enough for the remembered one; MSDOS.SYS
                           // decides.
                           fs::create_directories(w.d / "WINDOWS"); file(w.d / "WINNT" / "explorer.exe"); },
     "D:\\WINNT\\", false, 0, 'D', "WINDOWS\\", "D"},
    {"no logo.sys: the drive of the system's folder, where MSDOS.SYS has [Paths]",
     [](const Drives& w) { paths(w.c, "C:\\WINDOWS"); fs::create_directories(w.c / "WINDOWS"); },
     "C:\\WINDOWS\\", false, 0, 'C', "WINDOWS\\", ""},
    {"no logo.sys: the drive of the settings' folder, which holds a wait logo",
     [](const Drives& w) { file(w.d / "WINDOWS" / "LOGOW.SYS"); },
     "D:\\WINDOWS\\", true, 0, 'D', "WINDOWS\\", ""},
    {"no logo.sys and a folder of Windows 10: no Windows 95 disk",
     [](const Drives& w) { file(w.c / "WINDOWS" / "explorer.exe"); },
     "C:\\WINDOWS\\", false, 0, 0, "", ""},
    {"the same folder remembered by settings of an older version is no Windows 95 one either",
     [](const Drives& w) { file(w.c / "WINDOWS" / "explorer.exe"); },
     "C:\\WINDOWS\\", true, 0, 0, "", ""},
    {"an MSDOS.SYS without [Paths] does not make a Windows 95",
     [](const Drives& w) { TempSystem::writeText(w.c / "MSDOS.SYS", "[Options]\r\nBootGUI=1\r\n");
                           fs::create_directories(w.c / "WINDOWS"); },
     "C:\\WINDOWS\\", false, 0, 0, "", ""},
    {"the drive named wins over the one with logo.sys",
     [](const Drives& w) { file(w.c / "LOGO.SYS"); paths(w.d, "C:\\WIN95");
                           fs::create_directories(w.d / "WIN95"); },
     "C:\\WINDOWS\\", true, 'D', 'D', "WIN95\\", "C"},
    {"no logo.sys anywhere: the highest drive holding a Windows 95, as it installs itself",
     [](const Drives& w) { paths(w.d, "C:\\WINDOWS"); file(w.d / "WINDOWS" / "LOGOW.SYS");
                           file(w.c / "WINDOWS" / "explorer.exe"); },
     "C:\\WINDOWS\\", false, 0, 'D', "WINDOWS\\", ""},
    {"no logo.sys, and the lower drive holds the wait logo: still the highest Windows 95",
     [](const Drives& w) { file(w.c / "WIN" / "LOGOW.SYS"); file(w.d / "WINDOWS" / "LOGOS.SYS"); },
     "", false, 0, 'D', "WINDOWS\\", ""},
    {"MSDOS.SYS's WinDir before another folder of the same drive that holds the wait logo",
     [](const Drives& w) { file(w.d / "LOGO.SYS"); paths(w.d, "C:\\WIN95");
                           // WIN95 is empty and WINDOWS has the wait logo, yet WIN95 is expected:
                           // an existing folder named by MSDOS.SYS outranks logo files.
                           fs::create_directories(w.d / "WIN95"); file(w.d / "WINDOWS" / "LOGOW.SYS"); },
     "", false, 0, 'D', "WIN95\\", "D"},
    {"a drive named that holds no Windows 95: none",
     [](const Drives& w) { file(w.c / "LOGO.SYS"); file(w.d / "PICS" / "a.bmp"); },
     "C:\\WINDOWS\\", true, 'D', 0, "", "C"},
};
// clang-format on

TEST(InstallationTest, TheRootAndItsWindowsFolderAreOnOneDrive) {
    for (const Case& k : kCases) {
        SCOPED_TRACE(k.what);
        TempSystem world;
        const char c = world.freeLetter();
        const fs::path cRoot = world.drive(c);
        // Searching from c + 1 makes d the higher letter, on which the rows that expect the
        // highest drive depend.
        const char d = world.freeLetter(static_cast<char>(c + 1));
        k.arrange({cRoot, world.drive(d)});
        const auto letterOf = [&](char tableLetter) -> char {
            return tableLetter == 'C' ? c : tableLetter == 'D' ? d : 0;
        };
        std::string remembered = k.remembered;
        if (!remembered.empty()) remembered[0] = letterOf(remembered[0]);
        const Installation found =
            findInstallation(world.files(), {remembered, k.fromSettings, letterOf(k.target)});
        if (k.root == 0) {
            EXPECT_FALSE(found.found());
            EXPECT_EQ(found.root, "");
        } else {
            EXPECT_EQ(found.root, dosPath(letterOf(k.root)));
            EXPECT_EQ(found.windowsDirectory, dosPath(letterOf(k.root), k.windows));
        }
        std::string logoDrives;
        // Turns real letters back into the table's and keeps their order, so DC also checks that
        // the highest drive comes first.
        for (const char letter : found.startLogoDrives) logoDrives += letter == c ? 'C' : 'D';
        EXPECT_EQ(logoDrives, k.logoDrives);
    }
}

// The system's own Windows (a Windows 10 or 11, or Wine's) is never the Windows 95 disk: not
// found for it, and not the drive the disk question offers first.
TEST(InstallationTest, TheSystemsOwnWindowsIsNeverTakenForWindows95) {
    TempSystem world;
    std::string system;
    const std::size_t n = world.files().GetWindowsDirectoryA(system, 260);
    system = withBackslash(system.substr(0, n));
    EXPECT_FALSE(isWindows9xFolder(world.files(), system)) << system;
    const std::vector<DriveInfo> drives = world.files().Drives();
    EXPECT_EQ(windows9xDriveAmong(world.files(), drives), 0);
    EXPECT_FALSE(findInstallation(world.files(), {system, false, 0}).found()) << system;

    const char letter = world.freeLetter();
    // Only MSDOS.SYS is written and no WINDOWS folder, so [Paths] alone is enough for the drive to
    // be offered.
    paths(world.drive(letter), "C:\\WINDOWS");
    // (Wine lists a drive made while the program runs only later: it is named here.)
    std::vector<DriveInfo> withDisk = drives;
    withDisk.push_back({letter, dosPath(letter), true, {}});
    EXPECT_EQ(windows9xDriveAmong(world.files(), withDisk), letter);
}

TEST(InstallationTest, AWindows95DiskIsKnownByItsStartLogoMsdosSysOrLogoFolder) {
    TempSystem world;
    const char c = world.freeLetter();
    const fs::path root = world.drive(c);
    EXPECT_FALSE(holdsWindows9x(world.files(), c));
    EXPECT_FALSE(isWindows9xFolder(world.files(), dosPath(c, "WINDOWS\\")));
    file(root / "WIN" / "logos.sys");
    EXPECT_TRUE(holdsWindows9x(world.files(), c));
    EXPECT_TRUE(isWindows9xFolder(world.files(), dosPath(c, "WIN\\")));
    EXPECT_FALSE(isWindows9xFolder(world.files(), dosPath(c, "WINDOWS\\")));
    // From here [Paths] on the drive vouches for WINDOWS too, though the test never makes that
    // folder. Before this line only WIN passed, by its logos.sys.
    paths(root, "C:\\WINDOWS");
    EXPECT_TRUE(isWindows9xFolder(world.files(), dosPath(c, "WINDOWS\\")));
    EXPECT_FALSE(isWindows9xFolder(world.files(), "\\"));
    EXPECT_FALSE(isWindows9xFolder(world.files(), ""));
    // Nothing that large is the short text of Windows 95: it is not read.
    TempSystem::writeText(root / "MSDOS.SYS",
                          "[Paths]\r\nWinDir=C:\\WINDOWS\r\n" + std::string(80 * 1024, ';'));
    // WIN with its logos.sys would be proof enough by itself. Once it is gone only the oversized
    // MSDOS.SYS is left, over 81920 bytes, and the drive no longer counts.
    fs::remove_all(root / "WIN");
    EXPECT_FALSE(holdsWindows9x(world.files(), c));
}

} // namespace
} // namespace tavirel::test
