#pragma once

#include <map>
#include <string>
#include <vector>

class QWidget;

namespace tavirel {

class AnimationEditor;
class DirectoryList;
class DriveList;
class FileList;
class FileServices;
struct WindowState;

// The bitmap browser: the drive list, the directory list and the list of the bitmaps that fit
// the browsed format, with the list's colour for the format. A file chosen in the list goes
// to the animation editor, or is refused with the reason.
class Browser {
public:
    // What it may touch.
    struct Controls {
        DriveList* drvPATH;
        DirectoryList* dirDRIVE;
        FileList* lstFILE;
        QWidget* window; // its mouse pointer
    };
    Browser(FileServices& fs, WindowState& state, AnimationEditor& editor, Controls controls);

    void drvPATH_Change();
    void dirDRIVE_Change();
    void GetFile();
    void lstFILE_Click();

    // The drives of the drive table, again (a disk the user gave has joined them).
    void fillDrives();
    // Points the lists at the drive of `path` and at `path`; the change runs as the user's.
    void SetDrivePath(const std::string& path);
    void SetDirPath(const std::string& path);
    // White for the installed format, pale yellow for the other one.
    void showFormat(bool installed);
    // Selects the listed file `name` (bytes), found as the drive finds it, ignoring case.
    void selectListed(const std::string& name);

private:
    void clearList();

    FileServices& fs_;
    WindowState& state_;
    AnimationEditor& editor_;
    Controls c_;
    // The name of each row of the file list, as the file system holds it (the list shows it
    // as text).
    std::vector<std::string> listedNames_;
    std::map<char, std::string> lastDirOfDrive_;
};

} // namespace tavirel
