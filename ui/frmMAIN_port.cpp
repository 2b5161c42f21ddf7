// What the core's start-up, apply and closing sequences ask of the window.
#include "ui/frmMAIN.h"

#include "ui/Dialogs.h"
#include "ui/Pictures.h"

#include <QCoreApplication>
#include <QLabel>

namespace tavirel {

void frmMAIN::SetDrivePath(const std::string& path) {
    browser_.SetDrivePath(path);
}

void frmMAIN::SetDirPath(const std::string& path) {
    browser_.SetDirPath(path);
}

void frmMAIN::LoadSlotPreview(int slot, const std::string& path) {
    screenSlots_.LoadSlotPreview(slot, path);
}

void frmMAIN::SetPaletteSize(std::int16_t size) {
    editor_.setPaletteSize(size);
}

std::int16_t frmMAIN::PaletteSize() const {
    return state_.PaletteSize;
}

void frmMAIN::SetAssignment(int slot, const std::string& path) {
    screenSlots_.SetAssignment(slot, path);
}

// The core marks its texts in the context "core" (files/Wording.h).
std::string frmMAIN::translate(const char* japanese) const {
    return QCoreApplication::translate("core", japanese).toStdString();
}

char frmMAIN::askForWindowsDisk(std::string& remembered) {
    return diskQuestion_.ask(remembered, !choosingAnotherDisk_);
}

// Every change the user asks for shows the busy pointer at once: it may wait for another
// program to let go of a disk image.
void frmMAIN::showBusy(bool busy) {
    if (busy)
        setCursor(Qt::WaitCursor);
    else
        unsetCursor();
}

void frmMAIN::ShowMessage(const std::string& text, const std::string& title) {
    unsetCursor(); // a change's wait is over once it has something to say
    dialogs_.showMessage(text, title);
}

void frmMAIN::CloseWindow() {
    close();
}

void frmMAIN::EndProgram() {
    if (state_.ended) return;
    state_.ended = true;
    player_.halt();
    simulation_.close();
    afterBuild_.clear();
    if (onEnd_) onEnd_();
}

} // namespace tavirel
