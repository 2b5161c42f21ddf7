// The bitmap browser: drive list, directory list and the list of fitting bitmaps.
#include "ui/frmMAIN.h"

#include "bitmap/BmpFile.h"
#include "bitmap/FrameBuilder.h"
#include "core/AppInfo.h"
#include "core/Checked.h"
#include "core/DosPath.h"
#include "core/FileError.h"
#include "core/FileServices.h"
#include "core/FrameFiles.h"
#include "ui/Dialogs.h"
#include "ui/DirectoryList.h"
#include "ui/DriveList.h"
#include "ui/FormLayout.h"
#include "ui/ImageControl.h"
#include "ui/Pictures.h"

#include <QCoreApplication>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <algorithm>

namespace tavirel {

namespace {
// Shown when a selected file cannot be used; the program goes on.
struct SelectionProblem {
    QString reason;
};
} // namespace

void frmMAIN::drvPATH_Change() {
    lstFILE->clear();
    listedNames_.clear();
    const char drive = drvPATH->drive();
    // Each drive comes back to the directory it showed last, else to its current directory.
    const auto known = lastDirOfDrive_.find(drive);
    const std::string dir =
        known != lastDirOfDrive_.end() ? known->second : fs_.CurrentDirectory(drive);
    ignoringFailure([&] { dirDRIVE->setPath(dir); });
    ignoringFailure([&] { ProcessEvents(); });
}

void frmMAIN::dirDRIVE_Change() {
    ignoringFailure([&] {
        form_.CurrentDir = withBackslash(dirDRIVE->path());
        lastDirOfDrive_[form_.CurrentDir.front()] = form_.CurrentDir;
    });
    ignoringFailure([&] { ProcessEvents(); });
    ignoringFailure([&] { GetFile(); });
}

void frmMAIN::GetFile() {
    lstFILE->clear();
    listedNames_.clear();
    SetHourglass(true);
    struct PointerBack {
        frmMAIN* w;
        ~PointerBack() { w->SetHourglass(false); }
    } pointerBack{this};
    // One search that also reads each file's header and keeps the files that fit the format;
    // the preview's own frames are left out before they are looked at.
    const auto fits = [this](const std::vector<std::uint8_t>& head) {
        BmpHeader::Bytes bytes{};
        std::copy(head.begin(), head.end(), bytes.begin());
        return MatchesLogoFormat(BmpHeader::fromBytes(bytes), form_.LogoWidth);
    };
    const std::vector<FileHead> heads =
        fs_.ListHeads(form_.CurrentDir, "*.bmp", kBmpHeaderSize, std::string(kFramePrefix), fits);
    QStringList labels;
    labels.reserve(static_cast<qsizetype>(heads.size()));
    for (const FileHead& head : heads) {
        labels.push_back(displayName(head.name));
        listedNames_.push_back(head.name);
    }
    // All entries go into the list in one step; each row's name is kept beside it.
    lstFILE->setUpdatesEnabled(false);
    lstFILE->addItems(labels);
    lstFILE->setUpdatesEnabled(true);
}

void frmMAIN::lstFILE_Click() {
    const QList<QListWidgetItem*> selected = lstFILE->selectedItems();
    if (selected.isEmpty()) return;
    const int row = lstFILE->row(selected.front());
    if (row < 0 || static_cast<std::size_t>(row) >= listedNames_.size()) return;
    const std::string name = listedNames_[static_cast<std::size_t>(row)];
    const std::string file = form_.CurrentDir + name;

    // Check first that the file can be shown and edited: a broken one is reported and
    // nothing of it is taken over, so nothing can ever be written into it.
    QImage picture;
    BmpHeader header;
    try {
        try {
            picture = decodePicture(fs_, file);
            GetBmpInfo(fs_, file, header);
        } catch (const FileError& e) {
            throw SelectionProblem{
                e.code() == ErrCode::InvalidPicture
                    ? QCoreApplication::translate("frmMAIN", "画像として読み込めません。")
                    : QString::fromStdString(withCause(
                          QCoreApplication::translate("frmMAIN", "読み込めません。（ErrCode=%1)")
                              .arg(e.code())
                              .toStdString(),
                          e))};
        }
        if (header.biClrImportant < 0 || header.biClrImportant > PaletteSize())
            throw SelectionProblem{QCoreApplication::translate(
                                       "frmMAIN", "ｶﾗｰﾊﾟﾚｯﾄ数 %1 が 0 から %2 の範囲にありません。")
                                       .arg(header.biClrImportant)
                                       .arg(PaletteSize())};
    } catch (const SelectionProblem& problem) {
        rejectSelection(name, problem.reason.toStdString());
        return;
    }
    form_.SelectedFile = file;
    showSelected(picture, header);
}

// The selection in its order: scroll bar, preview, header, count, then frames or the
// still picture.
void frmMAIN::showSelected(const QImage& picture, const BmpHeader& header) {
    hsbPALET->setEnabled(true);
    imgBMP[0]->setPicture(picture);
    imgBMP[0]->show();
    header_ = header;
    form_.SavedCount = toInt16(header_.biClrImportant);
    hsbPALET->setValue(form_.SavedCount);
    lblCLRIMP[0]->setText(QString::number(form_.SavedCount));
    // "Set" is usable for every selected file: it is uncovered only at the count 0.
    cmdWRITE->setEnabled(true);
    if (form_.SavedCount != 0) {
        lblANIME->setText(QCoreApplication::translate("frmMAIN", "有"));
        buildFramesOnSelection();
    } else {
        ShowPalettePanel(false);
        lblANIME->setText(QCoreApplication::translate("frmMAIN", "無"));
        bringFirstImageForward(kPreviewImages - 1);
        builtCount_ = -1;
    }
    ShowSet(true);
}

void frmMAIN::buildFramesOnSelection() {
    try {
        buildFrames();
    } catch (const FileError& e) {
        rejectSelection(form_.SelectedFile.substr(form_.CurrentDir.size()),
                        withCause(QCoreApplication::translate(
                                      "frmMAIN", "ｱﾆﾒｰｼｮﾝのフレームを作成できません。（ErrCode=%1)")
                                      .arg(e.code())
                                      .toStdString(),
                                  e));
    }
}

void frmMAIN::rejectSelection(const std::string& name, const std::string& reason) {
    // Nothing stays selected of a file that cannot be used.
    form_.SelectedFile.clear();
    builtCount_ = -1;
    imgBMP[0]->clearPicture();
    bringFirstImageForward(kPreviewImages - 1);
    // The animation row forgets the file chosen before, as after the format switch.
    hsbPALET->setValue(0);
    hsbPALET->setEnabled(false);
    ShowPalettePanel(false);
    ShowSet(false);
    cmdWRITE->setEnabled(false);
    cmdBACK->setEnabled(false);
    lblCLRIMP[0]->clear();
    lblANIME->setText(QCoreApplication::translate("frmMAIN", "無"));
    const QString cannotUse =
        QCoreApplication::translate("frmMAIN", "「%1」を使えません。").arg(displayName(name));
    dialogs_.showMessage(cannotUse.toStdString() + "\n" + reason, kAppTitle);
}

} // namespace tavirel
