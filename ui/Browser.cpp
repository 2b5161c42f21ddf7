// The bitmap browser: drive list, directory list and the list of fitting bitmaps.
#include "ui/Browser.h"

#include "bitmap/BmpFile.h"
#include "bitmap/FrameFiles.h"
#include "files/Ascii.h"
#include "files/Checked.h"
#include "files/DosPath.h"
#include "files/FileError.h"
#include "files/FileServices.h"
#include "ui/AnimationEditor.h"
#include "ui/Dialogs.h"
#include "ui/DirectoryList.h"
#include "ui/DriveList.h"
#include "ui/FileList.h"
#include "ui/Pictures.h"
#include "ui/WindowState.h"

#include <QCoreApplication>
#include <algorithm>

namespace tavirel {

namespace {
// Shown when a selected file cannot be used; the program goes on.
struct SelectionProblem {
    QString reason;
};
} // namespace

Browser::Browser(FileServices& fs, WindowState& state, AnimationEditor& editor, Controls controls)
    : fs_(fs), state_(state), editor_(editor), c_(controls) {}

void Browser::drvPATH_Change() {
    clearList();
    const char drive = c_.drvPATH->drive();
    // Each drive comes back to the directory it showed last, else to its current directory.
    const auto known = lastDirOfDrive_.find(drive);
    const std::string dir =
        known != lastDirOfDrive_.end() ? known->second : fs_.CurrentDirectory(drive);
    ignoringFailure([&] { c_.dirDRIVE->setPath(dir); });
    ignoringFailure([&] { QCoreApplication::processEvents(); });
}

void Browser::dirDRIVE_Change() {
    ignoringFailure([&] {
        state_.CurrentDir = withBackslash(c_.dirDRIVE->path());
        lastDirOfDrive_[state_.CurrentDir.front()] = state_.CurrentDir;
    });
    ignoringFailure([&] { QCoreApplication::processEvents(); });
    ignoringFailure([&] { GetFile(); });
}

void Browser::GetFile() {
    clearList();
    c_.window->setCursor(Qt::WaitCursor);
    struct PointerBack {
        QWidget* window;
        ~PointerBack() { window->unsetCursor(); }
    } pointerBack{c_.window};
    // One search that also reads each file's header and keeps the files that fit the format;
    // the preview's own frames are left out before they are looked at.
    const auto fits = [this](const std::vector<std::uint8_t>& head) {
        BmpHeader::Bytes bytes{};
        std::copy(head.begin(), head.end(), bytes.begin());
        return MatchesLogoFormat(BmpHeader::fromBytes(bytes), state_.LogoWidth);
    };
    const std::vector<FileHead> heads =
        fs_.listHeads(state_.CurrentDir, "*.bmp", kBmpHeaderSize, std::string(kFramePrefix), fits);
    QStringList labels;
    labels.reserve(static_cast<qsizetype>(heads.size()));
    for (const FileHead& head : heads) {
        labels.push_back(displayName(head.name));
        listedNames_.push_back(head.name);
    }
    // All entries go into the list in one step; each row's name is kept beside it.
    c_.lstFILE->setUpdatesEnabled(false);
    c_.lstFILE->addItems(labels);
    c_.lstFILE->setUpdatesEnabled(true);
}

void Browser::lstFILE_Click() {
    const QList<QListWidgetItem*> selected = c_.lstFILE->selectedItems();
    if (selected.isEmpty()) return;
    const int row = c_.lstFILE->row(selected.front());
    if (row < 0 || static_cast<std::size_t>(row) >= listedNames_.size()) return;
    const std::string name = listedNames_[static_cast<std::size_t>(row)];
    const std::string file = state_.CurrentDir + name;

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
        if (header.biClrImportant < 0 || header.biClrImportant > state_.PaletteSize)
            throw SelectionProblem{QCoreApplication::translate(
                                       "frmMAIN", "ｶﾗｰﾊﾟﾚｯﾄ数 %1 が 0 から %2 の範囲にありません。")
                                       .arg(header.biClrImportant)
                                       .arg(state_.PaletteSize)};
    } catch (const SelectionProblem& problem) {
        editor_.rejectSelection(name, problem.reason.toStdString());
        return;
    }
    state_.SelectedFile = file;
    editor_.showSelected(picture, header);
}

void Browser::fillDrives() {
    c_.drvPATH->fill(fs_);
}

void Browser::SetDrivePath(const std::string& path) {
    const char before = c_.drvPATH->drive();
    c_.drvPATH->setDrive(path);
    // Pointing the list at the drive it already shows raises no change by itself.
    if (c_.drvPATH->drive() == before) drvPATH_Change();
}

void Browser::SetDirPath(const std::string& path) {
    const std::string before = c_.dirDRIVE->path();
    c_.dirDRIVE->setPath(path);
    // The list may already show the directory; CurrentDir must follow it all the same.
    if (c_.dirDRIVE->path() == before) dirDRIVE_Change();
}

void Browser::showFormat(bool installed) {
    QPalette palette = c_.lstFILE->palette();
    palette.setColor(QPalette::Base, installed ? QColor(255, 255, 255) : QColor(255, 255, 192));
    c_.lstFILE->setPalette(palette);
}

// Selecting the item runs the file list's own click: preview, count and frames. The drive
// may keep the name in another case than the one typed (a FAT disk stores "PHOTO.BMP" for
// "photo.bmp", and a file "real.bmp" is replaced under that name when "REAL" is typed): the
// row is found as the drive finds the file, ignoring case, its exact name first.
void Browser::selectListed(const std::string& name) {
    const auto rowOf = [this](auto&& same) {
        for (std::size_t row = 0; row < listedNames_.size(); ++row)
            if (same(listedNames_[row])) return static_cast<int>(row);
        return -1;
    };
    int row = rowOf([&](const std::string& listed) { return listed == name; });
    if (row < 0)
        row = rowOf(
            [&](const std::string& listed) { return upperAscii(listed) == upperAscii(name); });
    if (row >= 0) c_.lstFILE->setCurrentRow(row);
}

void Browser::clearList() {
    c_.lstFILE->clear();
    listedNames_.clear();
}

} // namespace tavirel
