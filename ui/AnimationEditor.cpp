// The animation editor: the pending count, revert, Set, the selection it shows, and the
// header write-back.
#include "ui/AnimationEditor.h"

#include "bitmap/BmpFile.h"
#include "core/AppInfo.h"
#include "core/Session.h"
#include "files/Checked.h"
#include "files/FileError.h"
#include "files/FileServices.h"
#include "ui/Dialogs.h"
#include "ui/Pictures.h"
#include "ui/PreviewImages.h"
#include "ui/PreviewPane.h"
#include "ui/WindowState.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>

namespace tavirel {

namespace {
const char* const kReadOnlyQuestion =
    QT_TRANSLATE_NOOP("frmMAIN", "読み取り専用になっています。解除しますか。");
const char* const kReadOnlyTitle = QT_TRANSLATE_NOOP("frmMAIN", "ﾊﾟﾚｯﾄ変更");

QString indicator(int count) {
    return count == 0 ? QCoreApplication::translate("frmMAIN", "無")
                      : QCoreApplication::translate("frmMAIN", "有");
}
} // namespace

AnimationEditor::AnimationEditor(Session& session, Dialogs& dialogs, WindowState& state,
                                 PreviewPane& preview, PreviewPlayer& player, Controls controls)
    : session_(session), fs_(session.files()), dialogs_(dialogs), state_(state), preview_(preview),
      player_(player), c_(controls) {}

void AnimationEditor::hsbPALET_Change() {
    state_.pendingCount = toInt16(c_.hsbPALET->value());
    const std::int16_t v = state_.pendingCount;
    c_.lblCLRIMP[0]->setText(QString::number(v));
    ShowPalettePanel(v > 0);
    c_.cmdBACK->setEnabled(v != state_.SavedCount);
    c_.lblANIME->setText(indicator(v));
}

void AnimationEditor::cmdBACK_Click() {
    if (state_.SelectedFile.empty()) return; // nothing to write the count back into
    state_.header.biClrImportant = state_.SavedCount;
    c_.hsbPALET->setValue(state_.SavedCount);
    SaveBmpInfo();
}

void AnimationEditor::cmdWRITE_Click() {
    if (state_.SelectedFile.empty()) return;
    state_.header.biClrImportant = 0;
    SaveBmpInfo();
}

// The header write-back is a change the user asked for (the session's setCount); a read-only
// file is asked about and tried again within the same change.
void AnimationEditor::SaveBmpInfo() {
    const Change change(session_);
    retryingReadOnly([&] { session_.setCount(state_.SelectedFile, state_.header); });
}

// Runs `attempt` until it works: a read-only file (75) asks the question and, on Yes, is
// made normal and tried again, as often as it fails so; any other failure is shown once.
bool AnimationEditor::retryingReadOnly(const std::function<void()>& attempt) {
    for (;;) {
        try {
            attempt();
            return true;
        } catch (const FileError& e) {
            if (e.code() != ErrCode::PathFileAccess) {
                dialogs_.showMessage(errorText(e), kAppTitle);
                return false;
            }
            if (!clearReadOnlyAfterAsking()) return false;
        }
    }
}

// Yes: every open file is closed and the file's attributes are made normal. A file whose
// attributes cannot be changed is reported and ends the attempt.
bool AnimationEditor::clearReadOnlyAfterAsking() {
    if (!dialogs_.askYesNo(QCoreApplication::translate("frmMAIN", kReadOnlyQuestion).toStdString(),
                           QCoreApplication::translate("frmMAIN", kReadOnlyTitle).toStdString()))
        return false;
    try {
        session_.clearReadOnly(state_.SelectedFile);
    } catch (const FileError& e) {
        dialogs_.showMessage(errorText(e), kAppTitle);
        return false;
    }
    return true;
}

void AnimationEditor::showSelected(const QImage& picture, const BmpHeader& header) {
    c_.hsbPALET->setEnabled(true);
    preview_.showStill(picture);
    state_.header = header;
    state_.SavedCount = toInt16(state_.header.biClrImportant);
    c_.hsbPALET->setValue(state_.SavedCount);
    c_.lblCLRIMP[0]->setText(QString::number(state_.SavedCount));
    // "Set" is usable for every selected file: it is uncovered only at the count 0.
    c_.cmdWRITE->setEnabled(true);
    if (state_.SavedCount != 0) {
        c_.lblANIME->setText(indicator(state_.SavedCount));
        buildFramesOnSelection();
    } else {
        ShowPalettePanel(false);
        c_.lblANIME->setText(indicator(0));
        preview_.bringFirstImageForward(kPreviewImages - 1);
        state_.builtCount = -1;
    }
    showSet(true);
}

void AnimationEditor::rejectSelection(const std::string& name, const std::string& reason) {
    state_.SelectedFile.clear();
    state_.builtCount = -1;
    preview_.clearStill();
    preview_.bringFirstImageForward(kPreviewImages - 1);
    // The animation row forgets the file chosen before, as after the format switch.
    c_.hsbPALET->setValue(0);
    c_.hsbPALET->setEnabled(false);
    ShowPalettePanel(false);
    showSet(false);
    c_.cmdWRITE->setEnabled(false);
    c_.cmdBACK->setEnabled(false);
    c_.lblCLRIMP[0]->clear();
    c_.lblANIME->setText(indicator(0));
    const QString cannotUse =
        QCoreApplication::translate("frmMAIN", "「%1」を使えません。").arg(displayName(name));
    dialogs_.showMessage(cannotUse.toStdString() + "\n" + reason, kAppTitle);
}

// A value above the new maximum is cut back to it, and the change runs as any other.
void AnimationEditor::setPaletteSize(std::int16_t size) {
    state_.PaletteSize = size;
    c_.hsbPALET->setMaximum(size);
}

void AnimationEditor::enableCount(bool enabled) {
    c_.hsbPALET->setEnabled(enabled);
}

void AnimationEditor::enableRevert(bool enabled) {
    c_.cmdBACK->setEnabled(enabled);
}

void AnimationEditor::ShowPalettePanel(bool shown) {
    c_.picPALET->setVisible(shown);
    coverSet();
}

// A disabled panel loses the key focus; it comes back to Test when the panel is usable again,
// so that Enter never falls through to a button the user did not choose.
void AnimationEditor::EnablePalettePanel(bool enabled) {
    if (!enabled) {
        const QWidget* focus = c_.window->focusWidget();
        panelHadFocus_ = focus && c_.picPALET->isAncestorOf(focus);
    }
    c_.picPALET->setEnabled(enabled);
    if (enabled && panelHadFocus_ && !c_.window->focusWidget())
        (c_.cmdTEST->isEnabled() ? c_.cmdTEST : c_.cmdSTOP)->setFocus();
}

// "Set" lies under the Test panel. While the panel covers it, it is hidden as well, so that
// neither Tab nor Enter can reach it; it shows again when the panel goes.
void AnimationEditor::showSet(bool shown) {
    writeShown_ = shown;
    coverSet();
}

void AnimationEditor::coverSet() {
    c_.cmdWRITE->setVisible(writeShown_ && c_.picPALET->isHidden());
}

} // namespace tavirel
