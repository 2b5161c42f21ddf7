// Logos from pictures: a picture dropped on the file list or the preview, or chosen from the
// file list's menu, goes through the convert dialog into the listed folder.
#include "ui/frmMAIN.h"

#include "core/AppInfo.h"
#include "core/Ascii.h"
#include "core/FileError.h"
#include "core/FileServices.h"
#include "pictures/PictureImport.h"
#include "ui/ConvertDialog.h"
#include "ui/Dialogs.h"
#include "ui/Pictures.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QFileInfo>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

namespace tavirel {

namespace {

// The first local picture file among the dropped URLs, or empty.
QString droppedPicture(const QMimeData* data) {
    if (!data || !data->hasUrls()) return {};
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile()) continue;
        const QString suffix = QFileInfo(url.toLocalFile()).suffix().toLower();
        if (suffix == "png" || suffix == "jpg" || suffix == "jpeg" || suffix == "gif" ||
            suffix == "bmp")
            return url.toLocalFile();
    }
    return {};
}

} // namespace

void frmMAIN::setupConvertHooks() {
    for (QWidget* target : {static_cast<QWidget*>(lstFILE->viewport()), imgStack_}) {
        target->setAcceptDrops(true);
        target->installEventFilter(this);
    }
    lstFILE->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(lstFILE, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { guarded([&] { lstFILE_ContextMenu(pos); }); });
}

bool frmMAIN::eventFilter(QObject* watched, QEvent* event) {
    const bool dropTarget = watched == lstFILE->viewport() || watched == imgStack_;
    if (!dropTarget) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (droppedPicture(drag->mimeData()).isEmpty())
            drag->ignore();
        else
            drag->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const QString picture = droppedPicture(drop->mimeData());
        if (picture.isEmpty()) {
            drop->ignore();
            return true;
        }
        drop->acceptProposedAction();
        // The drop finishes first, so the program that dragged is not kept waiting.
        QTimer::singleShot(0, this, [this, picture] {
            if (!ended_) guarded([&] { openConvertDialog(picture); });
        });
        return true;
    }
    default:
        return QWidget::eventFilter(watched, event);
    }
}

void frmMAIN::lstFILE_ContextMenu(const QPoint& pos) {
    QMenu menu(this);
    QAction* create = menu.addAction(QCoreApplication::translate("frmMAIN", "画像から作成..."));
    if (menu.exec(lstFILE->viewport()->mapToGlobal(pos)) != create) return;
    const std::string picture = dialogs_.choosePictureFile(hostFolderOf(form_.CurrentDir));
    if (!picture.empty()) openConvertDialog(QString::fromStdString(picture));
}

// Where the file chooser starts: the listed folder on the host, as near as the drive table
// gives it (the chooser only starts there; what it returns is a host path in any case).
std::string frmMAIN::hostFolderOf(const std::string& dir) {
    if (dir.size() < 3) return {};
    for (const DriveInfo& drive : fs_.Drives()) {
        if (drive.letter != dir.front() || !drive.ready) continue;
        std::string host = drive.target;
        for (const char c : dir.substr(2)) host += c == '\\' ? '/' : c;
        return QFileInfo(QString::fromStdString(host)).isDir() ? host : drive.target;
    }
    return {};
}

void frmMAIN::openConvertDialog(const QString& hostPath) {
    stopPreviewFirst();
    const std::string shown = QFileInfo(hostPath).fileName().toStdString();
    if (form_.LogoWidth != 320 && form_.LogoWidth != 640) {
        dialogs_.showMessage(
            QCoreApplication::translate("frmMAIN", "この形式（幅 %1）のロゴは作成できません。")
                .arg(form_.LogoWidth)
                .toStdString(),
            kAppTitle);
        return;
    }
    RgbaImage picture;
    try {
        picture = toRgba(loadPictureFile(hostPath));
    } catch (const FileError& e) {
        const QString file = QString::fromStdString(shown);
        const QString reason =
            e.code() == ErrCode::InvalidPicture
                ? QCoreApplication::translate("frmMAIN", "「%1」を画像として読み込めません。")
                      .arg(file)
                : QCoreApplication::translate("frmMAIN", "「%1」を読み込めません。（ErrCode=%2)")
                      .arg(file)
                      .arg(e.code());
        dialogs_.showMessage(reason.toStdString(), kAppTitle);
        return;
    }
    ConvertDialog dialog(fs_, dialogs_, m_, form_.CurrentDir, std::move(picture),
                         QFileInfo(hostPath).completeBaseName() + QStringLiteral(".bmp"),
                         form_.LogoWidth, this);
    dialog.setBeforeWrite([this] { lifecycle_.takePendingStartLogoCopy(); });
    if (dialog.exec() != QDialog::Accepted || ended_) return;
    GetFile();
    selectListed(dialog.savedName());
}

// Selecting the item runs the file list's own click: preview, count and frames. The drive
// may keep the name in another case than the one typed (a FAT disk stores "PHOTO.BMP" for
// "photo.bmp", and a file "real.bmp" is replaced under that name when "REAL" is typed): the
// row is found as the drive finds the file, ignoring case, its exact name first.
void frmMAIN::selectListed(const std::string& name) {
    // The browser keeps each row's name, as the file system holds it, beside the list.
    const auto rowOf = [this](auto&& same) {
        for (std::size_t row = 0; row < listedNames_.size(); ++row)
            if (same(listedNames_[row])) return static_cast<int>(row);
        return -1;
    };
    int row = rowOf([&](const std::string& listed) { return listed == name; });
    if (row < 0)
        row = rowOf(
            [&](const std::string& listed) { return upperAscii(listed) == upperAscii(name); });
    if (row >= 0) lstFILE->setCurrentRow(row);
}

} // namespace tavirel
