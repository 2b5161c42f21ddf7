// 「元に戻す」 on the screen slots: the right-click menu of each slot's preview and label.
#include "ui/frmMAIN.h"

#include "core/FileServices.h"
#include "core/LogoFiles.h"
#include "core/Restore.h"
#include "core/Settings.h"
#include "ui/Dialogs.h"
#include "ui/ImageControl.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMenu>

namespace tavirel {

// A right-click on a slot's preview or label opens a menu, and the entry chosen there is carried
// out at once. The menu only offers what the installation allows at that moment; the restore works
// out its kind again before it touches anything. The file work runs as one change, and the preview
// and the closing message follow only when a logo was really restored.
void frmMAIN::setupRestoreHooks() {
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const auto i = static_cast<std::size_t>(slot);
        for (QWidget* w : {static_cast<QWidget*>(imgCRT[i]), static_cast<QWidget*>(Label1[i])}) {
            w->setContextMenuPolicy(Qt::CustomContextMenu);
            connect(w, &QWidget::customContextMenuRequested, this,
                    [this, slot, w](const QPoint& p) {
                        // The point is in the coordinates of the widget clicked, so that widget
                        // goes along for the menu to be placed by.
                        guarded([&] { slotContextMenu(slot, w, p); });
                    });
        }
    }
}

void frmMAIN::slotContextMenu(int slot, QWidget* from, const QPoint& pos) {
    QMenu menu(this);
    QAction* restore = menu.addAction(QCoreApplication::translate("frmMAIN", "元に戻す"));
    // Without a known original there is nothing to go back to.
    restore->setEnabled(RestoreKindOf(fs_, m_, slot) != RestoreKind::None);
    // The start screen can always go back to Windows's own logo, where there is one to remove.
    QAction* windowsDefault = nullptr;
    if (slot == 0) {
        windowsDefault =
            menu.addAction(QCoreApplication::translate("frmMAIN", "Windows の標準に戻す"));
        windowsDefault->setEnabled(CanRestoreWindowsDefault(fs_, m_));
    }
    QAction* chosen = menu.exec(from->mapToGlobal(pos));
    if (chosen && chosen == restore) restoreSlot(slot, false);
    // A dismissed menu returns null, and windowsDefault is null for every slot but 0: without the
    // first test, closing the menu of slot 1 would match here and start a restore.
    if (chosen && chosen == windowsDefault) restoreSlot(slot, true);
}

void frmMAIN::restoreSlot(int slot, bool windowsDefault) {
    const RestoreKind kind =
        windowsDefault
            ? (CanRestoreWindowsDefault(fs_, m_) ? RestoreKind::WindowsDefault : RestoreKind::None)
            : RestoreKindOf(fs_, m_, slot);
    if (kind == RestoreKind::None) return;
    const std::string screen = Translate(kSlots[static_cast<std::size_t>(slot)].screenName);
    const std::string title = Translate(kApplyTitle);
    if (kind == RestoreKind::WindowsDefault &&
        !dialogs_.askYesNo(QCoreApplication::translate(
                               "frmMAIN", "%1 を削除して、Windows の標準の起動画面に戻します。\n"
                                          "よろしいですか？")
                               .arg(QString::fromStdString(logoTarget(m_, slot)))
                               .toStdString(),
                           title))
        return;
    RestoreResult result;
    {
        // The block ends the change before any message box opens, so it does not stay open while
        // the user reads.
        ChangeScope scope(fs_);
        lifecycle_.takePendingStartLogoCopy();
        result = RestoreLogo(fs_, m_, *this, slot, kind);
    }
    if (!result.restored) return;
    if (kind != RestoreKind::FromCopy) imgCRT[static_cast<std::size_t>(slot)]->clearPicture();
    std::string text = QCoreApplication::translate("frmMAIN", "「%1」を元に戻しました。")
                           .arg(QString::fromStdString(screen))
                           .toStdString();
    // Unsaved settings do not turn the restore into a failure: the reason is added below the
    // success text, in one message.
    if (result.settingsNotSaved)
        text += "\n" + SettingsFailureText(fs_, *result.settingsNotSaved, *this);
    dialogs_.showMessage(text, title);
}

} // namespace tavirel
