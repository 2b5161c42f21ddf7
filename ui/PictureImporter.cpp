// Logos from pictures: drops, the file list's menu and the convert dialog.
#include "ui/PictureImporter.h"

#include "core/AppInfo.h"
#include "core/Session.h"
#include "files/FileError.h"
#include "files/FileServices.h"
#include "pictures/PictureImport.h"
#include "ui/Browser.h"
#include "ui/ConvertDialog.h"
#include "ui/Dialogs.h"
#include "ui/WindowState.h"

#include <QCoreApplication>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

namespace tavirel {

namespace {

// The first local picture file among the dropped URLs, or empty.
QString droppedPicture(const QMimeData* data) {
    // Goes by the name alone and opens nothing: a text file renamed to .png passes here and is
    // refused later, when openConvertDialog loads it.
    if (!data || !data->hasUrls()) return {};
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile()) continue;
        // Only what follows the last dot counts, in lower case, so "a.b.PNG" gives "png". Further
        // pictures in the same drop are left out.
        const QString suffix = QFileInfo(url.toLocalFile()).suffix().toLower();
        if (suffix == "png" || suffix == "jpg" || suffix == "jpeg" || suffix == "gif" ||
            suffix == "bmp")
            return url.toLocalFile();
    }
    return {};
}

} // namespace

PictureImporter::PictureImporter(Session& session, Dialogs& dialogs, WindowState& state,
                                 Browser& browser, HandlerGate& gate, Controls controls)
    : session_(session), fs_(session.files()), dialogs_(dialogs), state_(state), browser_(browser),
      gate_(gate), c_(controls) {
    // The list is a scroll area, so its drags and drops arrive at its viewport; the filter has to
    // sit there and not on the list itself.
    for (QWidget* target : {c_.lstFILE->viewport(), c_.preview}) {
        target->setAcceptDrops(true);
        target->installEventFilter(this);
    }
    c_.lstFILE->setContextMenuPolicy(Qt::CustomContextMenu);
    // The position comes in the viewport's coordinates, which is why lstFILE_ContextMenu maps it
    // through the viewport.
    connect(c_.lstFILE, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        gate_.run(UserAction::Import, [this, pos] { lstFILE_ContextMenu(pos); });
    });
}

bool PictureImporter::eventFilter(QObject* watched, QEvent* event) {
    const bool dropTarget = watched == c_.lstFILE->viewport() || watched == c_.preview;
    if (!dropTarget) return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter:
    // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both. The answer is given
    // again on each move, and returning true keeps the list's own drag handling from overriding
    // it.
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
            // The path is captured by copy, since the event and its mime data are gone by the time
            // this runs. With this object as the timer's context, the call is dropped if the
            // importer is destroyed first.
            gate_.run(UserAction::Import, [this, picture] { openConvertDialog(picture); });
        });
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}

void PictureImporter::openPictures(const QStringList& hostPaths) {
    if (hostPaths.isEmpty()) return;
    // One timer call walks the whole list. The dialog is modal, so the next picture waits until
    // the one before it is saved or cancelled.
    QTimer::singleShot(0, this, [this, hostPaths] {
        for (const QString& picture : hostPaths) {
            // Looked at before each picture, because the program may end while a dialog is open.
            if (state_.ended) return;
            gate_.run(UserAction::Import, [this, picture] { openConvertDialog(picture); });
        }
    });
}

void PictureImporter::lstFILE_ContextMenu(const QPoint& pos) {
    QMenu menu(c_.window);
    QAction* create = menu.addAction(QCoreApplication::translate("frmMAIN", "画像から作成..."));
    // A menu closed without a choice returns null, which differs from the entry and ends here too.
    if (menu.exec(c_.lstFILE->viewport()->mapToGlobal(pos)) != create) return;
    const std::string picture = dialogs_.choosePictureFile(chooserFolder());
    if (!picture.empty()) openConvertDialog(QString::fromStdString(picture));
}

// Where the file chooser starts: the listed folder as the host has it, else the drive's own
// folder. A folder inside a disk image is one that only the program can read, and the
// system's chooser would show it empty: there it starts in the user's pictures folder (else
// the home folder). The chooser only starts there: what it returns is a host path in any case.
std::string PictureImporter::chooserFolder() {
    const std::string& dir = state_.CurrentDir;
    // Besides giving no folder, this protects dir.front() in the drive loop below.
    if (dir.empty()) return {};
    const auto pictures = [] {
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
        return (!folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QDir::homePath())
            .toStdString();
    };
    // A folder that cannot be examined is no failure here: the error is swallowed and the search
    // goes on with the drive.
    try {
        if (fs_.IsDirectory(dir)) {
            std::string host = fs_.hostPath(dir);
            return host.empty() ? pictures() : host;
        }
    } catch (const FileError&) {
    }
    // The drive is found by the path's first character. A target that is a folder on the host is
    // used as it is; any other target leads to the pictures folder, and no ready drive with that
    // letter gives an empty string.
    for (const DriveInfo& drive : fs_.Drives()) {
        if (drive.letter != dir.front() || !drive.ready) continue;
        return QFileInfo(QString::fromStdString(drive.target)).isDir() ? drive.target : pictures();
    }
    return {};
}

void PictureImporter::openConvertDialog(const QString& hostPath) {
    const std::string shown = QFileInfo(hostPath).fileName().toStdString();
    // Checked before the picture is loaded, so with any other width no file is read.
    if (state_.LogoWidth != 320 && state_.LogoWidth != 640) {
        dialogs_.showMessage(
            QCoreApplication::translate("frmMAIN", "この形式（幅 %1）のロゴは作成できません。")
                .arg(state_.LogoWidth)
                .toStdString(),
            kAppTitle);
        return;
    }
    RgbaImage picture;
    try {
        picture = toRgba(loadPictureFile(hostPath));
    } catch (const FileError& e) {
        const QString file = QString::fromStdString(shown);
        // Only an undecodable picture has its own wording; other failures show their number, so a
        // file that has vanished reads ErrCode=53.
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
    // The suggested name loses only its last suffix: "my.logo.png" becomes "my.logo.bmp".
    ConvertDialog dialog(session_, dialogs_, state_.CurrentDir, std::move(picture),
                         QFileInfo(hostPath).completeBaseName() + QStringLiteral(".bmp"),
                         state_.LogoWidth, c_.window);
    // exec() runs its own event loop, in which the program may end; the browser is then left
    // alone.
    if (dialog.exec() != QDialog::Accepted || state_.ended) return;
    // The list is read again first, so that the file just saved can be there to be selected.
    browser_.GetFile();
    browser_.selectListed(dialog.savedName());
}

} // namespace tavirel
