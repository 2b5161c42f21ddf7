// Test, Stop and the preview loop.
#include "ui/frmMAIN.h"

#include "bitmap/BmpFile.h"
#include "core/AppInfo.h"
#include "core/Checked.h"
#include "core/FileError.h"
#include "core/FileServices.h"
#include "ui/Dialogs.h"
#include "ui/ImageControl.h"

#include <QEventLoop>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

namespace tavirel {

void frmMAIN::cmdTEST_Click() {
    if (form_.SelectedFile.empty()) return;
    form_.StopRequested = 0;
    EnaONOFF(false);
    const double shown = lblCLRIMP[0]->text().toDouble();
    // Frames are rebuilt whenever those on display belong to another count than the one
    // shown, not only when the count changed: a revert or a failed Test changes the stored
    // count without a build.
    const bool stale = shown != static_cast<double>(header_.biClrImportant) ||
                       builtCount_ != static_cast<int>(shown);
    if (stale) {
        header_.biClrImportant = static_cast<std::int32_t>(shown);
        if (!writeAndBuildForTest()) {
            EnaONOFF(true); // nothing plays, so the lists come back at once
            return;
        }
    }
    cmdSTOP->setEnabled(true);
    handFocus(cmdTEST, cmdSTOP);
    cmdTEST->setEnabled(false);
    hsbPALET->setEnabled(false);
    const std::int16_t N = toInt16(header_.biClrImportant);
    for (int i = N - 1; i < PaletteSize(); ++i)
        if (i >= 0) imgBMP[static_cast<std::size_t>(i)]->show();
    ChangeRun();
}

// The Test trap: the write and the build, retried after the read-only question's Yes.
bool frmMAIN::writeAndBuildForTest() {
    // One change, as Set's; the preview that follows is not part of it.
    ChangeScope scope(fs_);
    lifecycle_.takePendingStartLogoCopy();
    return retryingReadOnly([&] {
        PutBmpInfo(fs_, form_.SelectedFile, header_);
        buildFrames();
    });
}

void frmMAIN::ChangeRun() {
    const std::int16_t N = toInt16(header_.biClrImportant);
    if (N == 0) return;
    playing_ = true;
    while (form_.StopRequested != 1 && !ended_) {
        const int last = PaletteSize() - 1;
        if (N - 1 > last) break; // nothing of this count exists in the format now browsed
        // The flag is tested before every frame, so that Stop never waits for a whole pass.
        for (int i = N - 1; i <= last && form_.StopRequested != 1 && !ended_; ++i) {
            imgBMP[static_cast<std::size_t>(i)]->raise();
            waitOneStep();
        }
    }
    playing_ = false;
    if (ended_) return; // the window closed: no further frame, no stop phase
    bringFirstImageForward(PaletteSize() - 1);
}

// Holds the frame on display for one step while the window goes on handling events, with
// the CPU idle; Stop and closing end the wait at once.
void frmMAIN::waitOneStep() {
    QEventLoop wait;
    stepWait_ = &wait;
    QTimer::singleShot(previewStepMs_, &wait, &QEventLoop::quit);
    wait.exec();
    stepWait_ = nullptr;
}

void frmMAIN::cmdSTOP_Click() {
    EnaONOFF(true);
    cmdTEST->setEnabled(true);
    handFocus(cmdSTOP, cmdTEST);
    cmdSTOP->setEnabled(false);
    hsbPALET->setEnabled(true);
    form_.StopRequested = 1;
    if (stepWait_) stepWait_->quit();
}

// Revert and the format switch during the preview first stop it, as Stop would.
void frmMAIN::stopPreviewFirst() {
    if (playing_ && form_.StopRequested != 1) cmdSTOP_Click();
}

} // namespace tavirel
