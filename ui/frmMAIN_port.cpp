// What the core's start-up, apply and closing sequences ask of the window.
#include "ui/frmMAIN.h"

#include "bitmap/LogoWidth.h"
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

std::int32_t frmMAIN::MeasurePictureWidth(const std::string& path) {
    // A whole logo of the format is measured by its header: decoding it would give the same
    // width. The hidden picture box takes the picture's size; its pixels are never shown.
    if (const std::optional<std::int32_t> width = logoWidthFromHeader(fs_, path)) {
        c_.picDMY->resize(*width, 400);
        return *width;
    }
    const QImage picture = decodePicture(fs_, path);
    c_.picDMY->setPixmap(QPixmap::fromImage(picture));
    c_.picDMY->resize(picture.size()); // it sizes itself to its picture
    return picture.width();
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

std::string frmMAIN::Assignment(int slot) const {
    return screenSlots_.Assignment(slot);
}

// The core marks its texts in the context "core" (files/Wording.h).
std::string frmMAIN::translate(const char* japanese) const {
    return QCoreApplication::translate("core", japanese).toStdString();
}

char frmMAIN::askForWindowsDisk() {
    return diskQuestion_.ask();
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
