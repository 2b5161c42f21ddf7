// 「元に戻す」 on the screen slots: the right-click menu of each slot's preview and label.
#include "ui/frmMAIN.h"

#include "core/LogoFiles.h"
#include "core/Restore.h"
#include "ui/Dialogs.h"
#include "ui/ImageControl.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMenu>

namespace tavirel {

void frmMAIN::setupRestoreHooks() {
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const auto i = static_cast<std::size_t>(slot);
        for (QWidget* w : {static_cast<QWidget*>(imgCRT[i]), static_cast<QWidget*>(Label1[i])}) {
            w->setContextMenuPolicy(Qt::CustomContextMenu);
            connect(w, &QWidget::customContextMenuRequested, this,
                    [this, slot, w](const QPoint& p) {
                        guarded([&] { slotContextMenu(slot, w, p); });
                    });
        }
    }
}

void frmMAIN::slotContextMenu(int slot, QWidget* from, const QPoint& pos) {
    const RestoreKind kind = RestoreKindOf(fs_, m_, slot);
    QMenu menu(this);
    QAction* restore =
        menu.addAction(kind == RestoreKind::WindowsDefault
                           ? QCoreApplication::translate("frmMAIN", "Windows の標準に戻す")
                           : QCoreApplication::translate("frmMAIN", "元に戻す"));
    // Without a copy there is nothing to go back to.
    restore->setEnabled(kind != RestoreKind::None);
    if (menu.exec(from->mapToGlobal(pos)) == restore) restoreSlot(slot);
}

void frmMAIN::restoreSlot(int slot) {
    const RestoreKind kind = RestoreKindOf(fs_, m_, slot);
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
    if (!RestoreLogo(fs_, m_, *this, slot)) return;
    if (kind == RestoreKind::WindowsDefault) imgCRT[static_cast<std::size_t>(slot)]->clearPicture();
    dialogs_.showMessage(QCoreApplication::translate("frmMAIN", "「%1」を元に戻しました。")
                             .arg(QString::fromStdString(screen))
                             .toStdString(),
                         title);
}

} // namespace tavirel
