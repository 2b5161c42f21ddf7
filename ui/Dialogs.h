#pragma once

#include <string>

class QWidget;

namespace tavirel {

class FileError;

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
    // The Windows 95 disk, where none was found: a folder or a disk image file (host path),
    // or empty when the user gives none. Without a file chooser none is given.
    virtual std::string chooseWindowsDisk() { return {}; }
};

// The program's own: QMessageBox without an icon, "OK", "はい" and "いいえ".
class QtDialogs final : public Dialogs {
public:
    explicit QtDialogs(QWidget* parent = nullptr) : parent_(parent) {}
    void setParent(QWidget* parent) { parent_ = parent; }
    void showMessage(const std::string& text, const std::string& title) override;
    bool askYesNo(const std::string& text, const std::string& title) override;
    std::string choosePictureFile(const std::string& startDir) override;
    std::string chooseWindowsDisk() override;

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
