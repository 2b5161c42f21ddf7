#pragma once

#include <string>
#include <vector>

namespace tavirel {

class FileServices;
struct DriveInfo;
struct Module1;

// The one Windows 95 (or 98, Me) installation that a run changes: the root of its drive and its
// Windows folder on that same drive. The three logos, the copies kept of them and the settings
// of a run always belong to it, so that a second disk, or a drive given only for its pictures,
// is never written for them.
struct Installation {
    std::string root;                  // "D:\"; empty when no Windows 95 disk was found
    std::string windowsDirectory;      // on the root's drive, ending in "\"
    std::vector<char> startLogoDrives; // every drive from J: down to A: holding logo.sys

    bool found() const { return !root.empty(); }
};

// What the search starts from.
struct InstallationClues {
    // The Windows folder the settings remember, or the system's own where there are none.
    std::string windowsDirectory;
    bool fromSettings = false;
    // The drive named for this run (the command line's --target, the disk the window asked
    // for), or 0.
    char target = 0;
    // The drive of the disk the user chose at an earlier start, or 0.
    char remembered = 0;
};

// A named drive is the installation where it holds a Windows 95. Without one, the root is the
// highest drive from J: down to A: whose root holds logo.sys, else the remembered disk, else
// the drive of the clues' Windows folder where that is a Windows 95 one, else the highest drive
// from J: down to A: that holds a Windows 95, 98 or Me (a Windows 10 or 11 never does). The
// Windows folder is then windowsFolderOn the root's drive.
Installation findInstallation(FileServices& fs, const InstallationClues& clues);

// The drives from J: down to A: whose root holds logo.sys, whatever its attributes (a letter
// without a drive or without a medium holds none).
std::vector<char> startLogoDrives(FileServices& fs);

// Whether `dir` ("C:\WINDOWS\") is the folder of a Windows 95, 98 or Me: its drive's MSDOS.SYS
// has a [Paths] section, or it holds logow.sys or logos.sys.
bool isWindows9xFolder(FileServices& fs, const std::string& dir);

// Whether drive `letter` holds a Windows 95: logo.sys in its root, an MSDOS.SYS with [Paths],
// or a folder of its root holding logow.sys or logos.sys.
bool holdsWindows9x(FileServices& fs, char letter);

// The Windows folder on drive `letter`: the settings' folder where it lies on that drive, else
// the WinDir= of that drive's MSDOS.SYS [Paths] (under this drive's letter), else the folder of
// its root that holds logow.sys or logos.sys (WINDOWS first), else \WINDOWS\.
std::string windowsFolderOn(FileServices& fs, char letter, const InstallationClues& clues);

// The drive the Windows 95 disk question offers first: the first of `drives` that holds a
// Windows 95, 98 or Me; 0 where none does (the system's own Windows 10 or 11 never does).
char windows9xDriveAmong(FileServices& fs, const std::vector<DriveInfo>& drives);

// RootDirectory and WindowsDirectory become the installation's; both empty without one.
void useInstallation(Module1& m, const Installation& installation);
bool hasInstallation(const Module1& m);

// "C:, E:" for a list of drives.
std::string driveList(const std::vector<char>& drives);

} // namespace tavirel
