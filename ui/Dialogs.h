#pragma once

#include "files/FileServices.h"

#include <string>
#include <vector>

class QWidget;

namespace tavirel {

class FileError;

// What the question for the Windows 95 disk offers: the drives that are there, and whether a
// folder or a disk image can become a drive of the run.
struct WindowsDiskOffer {
    std::vector<DriveInfo> drives;
    bool folders = false;
    bool images = false;
    char preselected = 0; // a drive that holds a Windows 95, or none
    bool notFound = true; // asked because none was found, not to choose another
};

// The user's answer to it: a drive that is there, or a folder or a disk image (host path) to
// make one; neither when the user gives none.
struct WindowsDiskAnswer {
    char drive = 0;
    std::string hostPath;
};

// Every message box of the program goes through this, so that tests can answer them.
class Dialogs {
public:
    virtual ~Dialogs() = default;
    virtual void showMessage(const std::string& text, const std::string& title) = 0;
    // Yes / No with Yes as the default; true for Yes.
    virtual bool askYesNo(const std::string& text, const std::string& title) = 0;
    // A picture file to open (host path), starting in `startDir`; empty when none was chosen.
    // Without a file chooser (benchmarks) nothing is chosen.
    virtual std::string choosePictureFile(const std::string& /*startDir*/) { return {}; }
    // The Windows 95 disk, where none was found: one of the drives offered, or a folder or a
    // disk image file where the offer has them. Without a question to ask none is given.
    virtual WindowsDiskAnswer chooseWindowsDisk(const WindowsDiskOffer& /*offer*/) { return {}; }
};

// The program's own: QMessageBox without an icon, "OK", "はい" and "いいえ".
class QtDialogs final : public Dialogs {
public:
    explicit QtDialogs(QWidget* parent = nullptr) : parent_(parent) {}
    void setParent(QWidget* parent) { parent_ = parent; }
    void showMessage(const std::string& text, const std::string& title) override;
    bool askYesNo(const std::string& text, const std::string& title) override;
    std::string choosePictureFile(const std::string& startDir) override;
    WindowsDiskAnswer chooseWindowsDisk(const WindowsDiskOffer& offer) override;

private:
    QWidget* parent_;
};

// "エラーです。（ErrCode=n)", the program's one message for a failure.
std::string errorText(int code);
// The same for `error`, with its cause on the next line where it has one.
std::string errorText(const FileError& error);
// `text` with the cause of `error` on the next line, where it has one, in the window's
// language.
std::string withCause(std::string text, const FileError& error);

} // namespace tavirel
