// The three screen slots.
#include "ui/frmMAIN.h"

#include "core/FileError.h"
#include "ui/ImageControl.h"
#include "ui/Pictures.h"

namespace tavirel {

void frmMAIN::cmdSET_Click(std::int16_t Index) {
    const auto slot = static_cast<std::size_t>(Index);
    SetAssignment(Index, form_.SelectedFile);
    // A picture that can no longer be loaded leaves the preview empty; the assignment stays.
    imgCRT[slot]->clearPicture();
    if (form_.SelectedFile.empty()) return;
    try {
        imgCRT[slot]->setPicture(decodePicture(fs_, form_.SelectedFile));
    } catch (const FileError&) {
    }
}

} // namespace tavirel
