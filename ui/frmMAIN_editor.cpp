// The animation editor: the pending count, revert, Set, and the header write-back.
#include "ui/frmMAIN.h"

#include "bitmap/BmpFile.h"
#include "bitmap/FrameBuilder.h"
#include "core/AppInfo.h"
#include "core/FileError.h"
#include "core/FileServices.h"
#include "core/Module1.h"
#include "ui/Dialogs.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>

namespace tavirel {

namespace {
const char* const kReadOnlyQuestion =
    QT_TRANSLATE_NOOP("frmMAIN", "読み取り専用になっています。解除しますか。");
const char* const kReadOnlyTitle = QT_TRANSLATE_NOOP("frmMAIN", "ﾊﾟﾚｯﾄ変更");
} // namespace

void frmMAIN::hsbPALET_Change() {
    const int v = hsbPALET->value();
    lblCLRIMP[0]->setText(QString::number(v));
    ShowPalettePanel(v > 0);
    cmdBACK->setEnabled(v != form_.SavedCount);
    lblANIME->setText(v == 0 ? QCoreApplication::translate("frmMAIN", "無")
                             : QCoreApplication::translate("frmMAIN", "有"));
}

void frmMAIN::cmdBACK_Click() {
    if (form_.SelectedFile.empty()) return; // nothing to write the count back into
    stopPreviewFirst();
    header_.biClrImportant = form_.SavedCount;
    hsbPALET->setValue(form_.SavedCount);
    SaveBmpInfo();
}

void frmMAIN::cmdWRITE_Click() {
    if (form_.SelectedFile.empty()) return;
    header_.biClrImportant = 0;
    SaveBmpInfo();
}

// Yes: every open file is closed and the file's attributes are made normal. A file whose
// attributes cannot be changed is reported and ends the attempt.
bool frmMAIN::clearReadOnlyAfterAsking() {
    if (!dialogs_.askYesNo(QCoreApplication::translate("frmMAIN", kReadOnlyQuestion).toStdString(),
                           QCoreApplication::translate("frmMAIN", kReadOnlyTitle).toStdString()))
        return false;
    fs_.CloseAll();
    try {
        fs_.SetAttrNormal(form_.SelectedFile);
    } catch (const FileError& e) {
        dialogs_.showMessage(errorText(e), kAppTitle);
        return false;
    }
    return true;
}

// Runs `attempt` until it works: a read-only file (75) asks the question and, on Yes, is
// made normal and tried again, as often as it fails so; any other failure is shown once.
bool frmMAIN::retryingReadOnly(const std::function<void()>& attempt) {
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

// The header write-back is a change the user asked for: it runs as one change, and on a disk
// image the start-up's copy of the start logo is taken in it.
void frmMAIN::SaveBmpInfo() {
    ChangeScope scope(fs_);
    lifecycle_.takePendingStartLogoCopy();
    retryingReadOnly([&] { PutBmpInfo(fs_, form_.SelectedFile, header_); });
}

void frmMAIN::EnaONOFF(bool enabled) {
    for (const char* name : {"drvPATH", "dirDRIVE", "lstFILE"})
        controls_.at(name)->setEnabled(enabled);
}

void frmMAIN::buildFrames() {
    FrameContext context{fs_,           m_,      *this,   form_.SelectedFile, form_.SavedCount,
                         PaletteSize(), header_, Palette_};
    builtCount_ = -1;
    framePictures_.forget();
    struct ForgetAfter {
        FramePictures& pictures;
        ~ForgetAfter() { pictures.forget(); }
    } forgetAfter{framePictures_};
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
    builtCount_ = m_.AnimCountCopy;
}

} // namespace tavirel
