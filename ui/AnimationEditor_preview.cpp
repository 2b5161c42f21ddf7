// Test, Stop, the frame build and the preview they play.
#include "ui/AnimationEditor.h"

#include "bitmap/BmpFile.h"
#include "bitmap/FrameBuilder.h"
#include "core/Session.h"
#include "files/Checked.h"
#include "files/FileError.h"
#include "files/FileServices.h"
#include "ui/Dialogs.h"
#include "ui/PreviewPane.h"
#include "ui/PreviewPlayer.h"
#include "ui/WindowState.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QScrollBar>

namespace tavirel {

void AnimationEditor::cmdTEST_Click() {
    if (state_.SelectedFile.empty()) return;
    state_.StopRequested = 0;
    EnaONOFF(false);
    const std::int16_t shown = state_.pendingCount;
    // Frames are rebuilt whenever those on display belong to another count than the one
    // shown, not only when the count changed: a revert or a failed Test changes the stored
    // count without a build.
    const bool stale = shown != state_.header.biClrImportant || state_.builtCount != shown;
    if (stale) {
        state_.header.biClrImportant = shown;
        if (!writeAndBuildForTest()) {
            EnaONOFF(true); // nothing plays, so the lists come back at once
            return;
        }
    }
    c_.cmdSTOP->setEnabled(true);
    handFocus(c_.cmdTEST, c_.cmdSTOP);
    c_.cmdTEST->setEnabled(false);
    c_.hsbPALET->setEnabled(false);
    const std::int16_t N = toInt16(state_.header.biClrImportant);
    for (int i = N - 1; i < state_.PaletteSize; ++i)
        if (i >= 0) preview_.showImage(i);
    ChangeRun();
}

// The Test trap: the write and the build, retried after the read-only question's Yes.
bool AnimationEditor::writeAndBuildForTest() {
    // One change, as Set's; the preview that follows is not part of it.
    const Change change(session_);
    return retryingReadOnly([&] {
        session_.setCount(state_.SelectedFile, state_.header);
        buildFrames();
    });
}

// The preview plays on from the player's timer; Test returns at once.
void AnimationEditor::ChangeRun() {
    player_.play(toInt16(state_.header.biClrImportant));
}

void AnimationEditor::cmdSTOP_Click() {
    EnaONOFF(true);
    c_.cmdTEST->setEnabled(true);
    handFocus(c_.cmdSTOP, c_.cmdTEST);
    c_.cmdSTOP->setEnabled(false);
    c_.hsbPALET->setEnabled(true);
    state_.StopRequested = 1;
    player_.stopSoon();
}

void AnimationEditor::stopPreview() {
    if (state_.phase == PreviewPhase::Playing && state_.StopRequested != 1) cmdSTOP_Click();
}

void AnimationEditor::EnaONOFF(bool enabled) {
    for (QWidget* list : c_.lists) list->setEnabled(enabled);
}

// The key focus follows the button that takes over from one that disables itself: Stop after
// Test, Test after Stop. Qt would otherwise hand it to the next control in the chain.
void AnimationEditor::handFocus(QPushButton* from, QPushButton* to) {
    const QWidget* focus = c_.window->focusWidget();
    if (!focus || focus == from || !focus->isEnabled() || focus->isHidden()) to->setFocus();
}

void AnimationEditor::buildFrames() {
    BuildScope building(player_);
    FrameContext context{fs_,
                         session_.m().AnimCountCopy,
                         *this,
                         state_.SelectedFile,
                         state_.SavedCount,
                         state_.PaletteSize,
                         state_.header,
                         state_.Palette};
    state_.builtCount = -1;
    preview_.forgetFrames();
    struct ForgetAfter {
        PreviewPane& preview;
        ~ForgetAfter() { preview.forgetFrames(); }
    } forgetAfter{preview_};
    try {
        BuildFrames(context);
    } catch (const FileError&) {
        // A build that ended in its copy phase skipped its last step: the window comes back
        // to rest before the failure is reported.
        ShowProgress(false);
        EnablePalettePanel(true);
        SetHourglass(false);
        throw;
    }
    state_.builtCount = session_.m().AnimCountCopy;
}

void AnimationEditor::buildFramesOnSelection() {
    try {
        buildFrames();
    } catch (const FileError& e) {
        rejectSelection(state_.SelectedFile.substr(state_.CurrentDir.size()),
                        withCause(QCoreApplication::translate(
                                      "frmMAIN", "ｱﾆﾒｰｼｮﾝのフレームを作成できません。（ErrCode=%1)")
                                      .arg(e.code())
                                      .toStdString(),
                                  e));
    }
}

// ---- What the frame builder asks of the window ----

void AnimationEditor::SetProgressMax(double maximum) {
    preview_.setProgressMax(maximum);
}
void AnimationEditor::SetProgressValue(double value) {
    preview_.setProgressValue(value);
}
void AnimationEditor::ShowProgress(bool shown) {
    preview_.showProgress(shown);
}
void AnimationEditor::ProcessEvents() {
    QCoreApplication::processEvents();
}
void AnimationEditor::SetHourglass(bool busy) {
    if (busy)
        c_.window->setCursor(Qt::WaitCursor);
    else
        c_.window->unsetCursor();
}
void AnimationEditor::HideImage(int index) {
    preview_.hideImage(index);
}
void AnimationEditor::ShowImage(int index) {
    preview_.showImage(index);
}
void AnimationEditor::BringImageToFront(int index) {
    preview_.bringToFront(index);
}
// The frames of a build share one picture; each brings only its own colour table.
void AnimationEditor::LoadImagePicture(int index, const std::string& path) {
    preview_.loadFrame(index, path, state_.PaletteSize);
}

} // namespace tavirel
