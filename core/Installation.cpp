#include "core/Installation.h"

#include "core/Module1.h"
#include "core/MsdosSys.h"
#include "files/Ascii.h"
#include "files/DosPath.h"
#include "files/FileError.h"
#include "files/FileServices.h"

#include <algorithm>
#include <map>
#include <optional>

namespace tavirel {

namespace {

std::string rootOf(char letter) {
    return {upperAscii(letter), ':', '\\'};
}

bool exists(FileServices& fs, const std::string& path) {
    return fs.FindFirstFileA(path) > -1;
}

// The [Paths] of the MSDOS.SYS in `root`; nothing where the file or the section is missing.
std::optional<std::map<std::string, std::string>> msdosPaths(FileServices& fs,
                                                             const std::string& root) {
    try {
        MsdosSys sys = readMsdosSys(fs, root);
        if (sys.hasPaths) return std::move(sys.paths);
    } catch (const FileError&) {
    }
    return std::nullopt;
}

bool holdsWaitOrShutdownLogo(FileServices& fs, const std::string& dir) {
    return exists(fs, dir + "logow.sys") || exists(fs, dir + "logos.sys");
}

// MSDOS.SYS names the Windows folder with the letter Windows booted from; on this drive it is
// the same path under this drive's letter.
std::optional<std::string> folderFromMsdosSys(FileServices& fs, const std::string& root) {
    const auto paths = msdosPaths(fs, root);
    if (!paths) return std::nullopt;
    const auto winDir = paths->find("WINDIR");
    if (winDir == paths->end() || winDir->second.empty()) return std::nullopt;
    std::string path = winDir->second;
    if (path.size() >= 2 && path[1] == ':') path.erase(0, 2);
    while (!path.empty() && (path.front() == '\\' || path.front() == '/')) path.erase(0, 1);
    if (path.empty()) return std::nullopt;
    const std::string dir = withBackslash(root + path);
    if (!fs.IsDirectory(dir)) return std::nullopt;
    return dir;
}

// The folder of the root that holds the wait or the shutdown logo; WINDOWS first, as Windows
// 95 names it, then the others by name.
std::optional<std::string> folderWithLogos(FileServices& fs, const std::string& root) {
    std::vector<std::string> folders;
    try {
        folders = fs.SubDirectories(root);
    } catch (const FileError&) {
        return std::nullopt;
    }
    std::stable_sort(folders.begin(), folders.end(),
                     [](const std::string& a, const std::string& b) {
                         const bool aWindows = equalsIgnoringCase(a, "WINDOWS");
                         const bool bWindows = equalsIgnoringCase(b, "WINDOWS");
                         if (aWindows != bWindows) return aWindows;
                         return lessIgnoringCase(a, b);
                     });
    for (const std::string& folder : folders)
        if (holdsWaitOrShutdownLogo(fs, root + folder + "\\")) return root + folder + "\\";
    return std::nullopt;
}

bool isLetter(char c) {
    return upperAscii(c) >= 'A' && upperAscii(c) <= 'Z';
}

// Whether `dir` is a full path on drive `letter` ("D:\...").
bool onDrive(const std::string& dir, char letter) {
    return dir.size() >= 3 && isLetter(dir[0]) && upperAscii(dir[0]) == upperAscii(letter) &&
           dir[1] == ':' && dir[2] == '\\';
}

} // namespace

std::vector<char> startLogoDrives(FileServices& fs) {
    std::vector<char> drives;
    for (char letter = 'J'; letter >= 'A'; --letter)
        if (exists(fs, rootOf(letter) + "logo.sys")) drives.push_back(letter);
    return drives;
}

bool isWindows9xFolder(FileServices& fs, const std::string& dir) {
    if (dir.empty() || !onDrive(dir, dir[0])) return false;
    return msdosPaths(fs, rootOf(dir[0])).has_value() || holdsWaitOrShutdownLogo(fs, dir);
}

bool holdsWindows9x(FileServices& fs, char letter) {
    const std::string root = rootOf(letter);
    return exists(fs, root + "logo.sys") || msdosPaths(fs, root).has_value() ||
           folderWithLogos(fs, root).has_value();
}

std::string windowsFolderOn(FileServices& fs, char letter, const InstallationClues& clues) {
    const std::string root = rootOf(letter);
    const std::string& known = clues.windowsDirectory;
    // The system's own folder is not asked here: on a disk that two systems share it may be
    // the other system's, and MSDOS.SYS names the Windows 95 one.
    if (clues.fromSettings && onDrive(known, letter)) return root + withBackslash(known).substr(3);
    if (auto dir = folderFromMsdosSys(fs, root)) return *dir;
    if (auto dir = folderWithLogos(fs, root)) return *dir;
    return root + "WINDOWS\\";
}

Installation findInstallation(FileServices& fs, const InstallationClues& clues) {
    Installation found;
    found.startLogoDrives = startLogoDrives(fs);
    char letter = 0;
    if (clues.target) {
        if (holdsWindows9x(fs, clues.target)) letter = upperAscii(clues.target);
    } else if (!found.startLogoDrives.empty()) {
        letter = found.startLogoDrives.front();
    } else if (clues.remembered && holdsWindows9x(fs, clues.remembered)) {
        letter = upperAscii(clues.remembered);
    } else if (isWindows9xFolder(fs, clues.windowsDirectory)) {
        letter = upperAscii(clues.windowsDirectory.front());
    } else {
        // A Windows 95 as it installs itself holds no logo.sys: its MSDOS.SYS or its Windows
        // folder's logos tell it.
        for (char drive = 'J'; drive >= 'A' && letter == 0; --drive)
            if (holdsWindows9x(fs, drive)) letter = drive;
    }
    if (letter == 0) return found;
    found.root = rootOf(letter);
    found.windowsDirectory = windowsFolderOn(fs, letter, clues);
    return found;
}

char windows9xDriveAmong(FileServices& fs, const std::vector<DriveInfo>& drives) {
    for (const DriveInfo& d : drives)
        if (holdsWindows9x(fs, d.letter)) return d.letter;
    return 0;
}

void useInstallation(Module1& m, const Installation& installation) {
    m.RootDirectory = installation.root;
    m.WindowsDirectory = installation.found() ? installation.windowsDirectory : std::string();
}

bool hasInstallation(const Module1& m) {
    return !m.RootDirectory.empty();
}

std::string driveList(const std::vector<char>& drives) {
    std::string text;
    for (const char letter : drives) {
        if (!text.empty()) text += ", ";
        text += std::string{letter, ':'};
    }
    return text;
}

} // namespace tavirel
