#pragma once

#include "ui/Dialogs.h"

#include <functional>
#include <string>

namespace tavirel {

class Browser;
class FileServices;

// The Windows 95 disk, asked for at start where none was found: the user picks a drive that is
// there, or gives a folder or a disk image, which becomes a drive of this run.
class WindowsDiskQuestion {
public:
    // Makes a folder or a disk image (host path) drive `letter` for this run; throws FileError
    // when it cannot be used.
    using DiskMapper = std::function<void(char letter, const std::string& hostPath)>;

    WindowsDiskQuestion(FileServices& fs, Dialogs& dialogs, Browser& browser);
    // `folders` false: the mapper takes disk images alone (Windows gives folders letters itself).
    void setDiskMapper(DiskMapper mapDisk, bool folders) {
        mapDisk_ = std::move(mapDisk);
        mapsFolders_ = folders;
    }

    // The drive's letter once it holds a Windows 95, or 0 when the user gave none, and in
    // `remembered` how a later start finds it again ("E:", or "E=PATH" for a folder or image
    // made a drive). Without a mapper the window offers the drives that are there alone; with
    // none of those either it cannot take a disk, and says so. `notFound`: asked because no
    // Windows 95 was found at start, rather than to choose another disk.
    char ask(std::string& remembered, bool notFound = true);

private:
    char freeLetter();
    WindowsDiskOffer offer(char letter, bool notFound);

    FileServices& fs_;
    Dialogs& dialogs_;
    Browser& browser_;
    DiskMapper mapDisk_;
    bool mapsFolders_ = true;
};

} // namespace tavirel
