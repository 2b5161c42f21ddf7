#pragma once

#include <functional>
#include <string>

namespace tavirel {

class Browser;
class Dialogs;
class FileServices;

// The Windows 95 disk, asked for at start where none was found: the user gives a folder or a
// disk image, which becomes a drive of this run.
class WindowsDiskQuestion {
public:
    // Makes a folder or a disk image (host path) drive `letter` for this run; throws FileError
    // when it cannot be used.
    using DiskMapper = std::function<void(char letter, const std::string& hostPath)>;

    WindowsDiskQuestion(FileServices& fs, Dialogs& dialogs, Browser& browser);
    void setDiskMapper(DiskMapper mapDisk) { mapDisk_ = std::move(mapDisk); }

    // The drive's letter once it holds a Windows 95, or 0 when the user gave none. Without a
    // mapper the window cannot take a disk, and says so.
    char ask();

private:
    char freeLetter();

    FileServices& fs_;
    Dialogs& dialogs_;
    Browser& browser_;
    DiskMapper mapDisk_;
};

} // namespace tavirel
