// The three screen slots and their menus.
#include "ui/ScreenSlots.h"

#include "core/Lifecycle.h"
#include "core/LogoFiles.h"
#include "core/MainWindowPort.h"
#include "core/Restore.h"
#include "core/Session.h"
#include "core/Settings.h"
#include "files/FileError.h"
#include "files/FileServices.h"
#include "ui/BootSimulation.h"
#include "ui/Dialogs.h"
#include "ui/ImageControl.h"
#include "ui/Pictures.h"
#include "ui/WindowState.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>

namespace tavirel {

namespace {
// The slots are counted in int, the control arrays are indexed by size_t. Nothing is checked: a
// slot must lie from 0 to 2.
std::size_t at(int slot) {
    return static_cast<std::size_t>(slot);
}
} // namespace

ScreenSlots::ScreenSlots(Session& session, Dialogs& dialogs, Lifecycle& lifecycle,
                         WindowState& state, MainWindowPort& window, HandlerGate& gate,
                         BootSimulation& simulation, Controls controls)
    : session_(session), fs_(session.files()), dialogs_(dialogs), lifecycle_(lifecycle),
      state_(state), window_(window), gate_(gate), simulation_(simulation), c_(controls) {
    for (int slot = 0; slot < kSlotCount; ++slot) {
        // The casts give the picture and the label one common type for the list. Both open the
        // same menu.
        for (QWidget* w : {static_cast<QWidget*>(c_.imgCRT[at(slot)]),
                           static_cast<QWidget*>(c_.Label1[at(slot)])}) {
            w->setContextMenuPolicy(Qt::CustomContextMenu);
            connect(w, &QWidget::customContextMenuRequested, this,
                    [this, slot, w](const QPoint& p) {
                        // The handler gets the position by reference; the copying capture gives
                        // the gated action its own.
                        gate_.run(UserAction::Menu, [=, this] { slotMenu(slot, w, p); });
                    });
        }
        // Only the picture is watched for double-clicks; the label has just the menu.
        c_.imgCRT[at(slot)]->installEventFilter(this);
        c_.imgCRT[at(slot)]->setToolTip(BootSimulation::howToText());
    }
}

// A double-click on a slot's preview shows its screens as the machine will.
bool ScreenSlots::eventFilter(QObject* watched, QEvent* event) {
    // Double-clicks with other buttons, and other events, go on to the base class, so the picture
    // still handles them itself.
    if (event->type() == QEvent::MouseButtonDblClick &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        for (int slot = 0; slot < kSlotCount; ++slot)
            if (watched == c_.imgCRT[at(slot)]) {
                gate_.run(UserAction::Simulate, [this, slot] { simulation_.openSlot(slot); });
                return true;
            }
    return QObject::eventFilter(watched, event);
}

// Assigns first and draws afterwards. With nothing selected the empty path is assigned too, which
// empties the slot, its label and its preview.
void ScreenSlots::cmdSET_Click(std::int16_t Index) {
    const auto slot = static_cast<std::size_t>(Index);
    SetAssignment(Index, state_.SelectedFile);
    // A picture that can no longer be loaded leaves the preview empty; the assignment stays.
    c_.imgCRT[slot]->clearPicture();
    if (state_.SelectedFile.empty()) return;
    try {
        c_.imgCRT[slot]->setPicture(decodePicture(fs_, state_.SelectedFile));
    } catch (const FileError&) {
    }
}

// Sets the session's value and the label together so that they agree. The preview is left to the
// caller, which clears it or loads it.
void ScreenSlots::SetAssignment(int slot, const std::string& path) {
    session_.assign(slot, path);
    c_.lblBMP[at(slot)]->setText(QString::fromStdString(path));
}

// Unlike cmdSET_Click, this lets a FileError from decoding reach the caller. The picture is
// decoded before setPicture is called, so after a failure the old preview is still there.
void ScreenSlots::LoadSlotPreview(int slot, const std::string& path) {
    c_.imgCRT[at(slot)]->setPicture(decodePicture(fs_, path));
}

void ScreenSlots::enableAssigning(bool enabled) {
    for (QPushButton* button : c_.cmdSET) button->setEnabled(enabled);
}

// A slot's menu; its entries are added here, in the order they are shown.
void ScreenSlots::slotMenu(int slot, QWidget* from, const QPoint& pos) {
    QMenu menu(from->window());
    QAction* restore = menu.addAction(QCoreApplication::translate("frmMAIN", "元に戻す"));
    // Without a known original there is nothing to go back to.
    restore->setEnabled(restoreKindOf(fs_, session_.m(), slot) != RestoreKind::None);
    // The start screen can always go back to Windows's own logo, where there is one to remove.
    QAction* windowsDefault = nullptr;
    // For slots 1 and 2 the pointer stays null. That is harmless in the comparison below, because
    // a null choice has already returned by then.
    if (slot == 0) {
        windowsDefault =
            menu.addAction(QCoreApplication::translate("frmMAIN", "Windows の標準に戻す"));
        windowsDefault->setEnabled(canRestoreWindowsDefault(fs_, session_.m()));
    }
    QAction* simulate = menu.addAction(BootSimulation::menuText());
    // Blocks until the menu closes. The position is relative to the widget that was clicked,
    // picture or label, so that widget has to map it.
    QAction* chosen = menu.exec(from->mapToGlobal(pos));
    if (!chosen) return;
    // The menu itself runs under the gate as UserAction::Menu; the chosen entry goes through the
    // gate again under its own action.
    if (chosen == restore)
        gate_.run(UserAction::Restore, [this, slot] { restoreSlot(slot, false); });
    if (chosen == windowsDefault)
        gate_.run(UserAction::Restore, [this, slot] { restoreSlot(slot, true); });
    if (chosen == simulate)
        gate_.run(UserAction::Simulate, [this, slot] { simulation_.openSlot(slot); });
}

void ScreenSlots::restoreSlot(int slot, bool windowsDefault) {
    // Worked out anew and not taken over from the menu, since the files may have changed while it
    // was open. If nothing can be restored any more, the method ends without a message.
    const RestoreKind kind =
        windowsDefault ? (canRestoreWindowsDefault(fs_, session_.m()) ? RestoreKind::WindowsDefault
                                                                      : RestoreKind::None)
                       : restoreKindOf(fs_, session_.m(), slot);
    if (kind == RestoreKind::None) return;
    const std::string screen = window_.translate(kSlots[at(slot)].screenName);
    const std::string title = window_.translate(kApplyTitle);
    // Tests the kind and not the flag, so the question is also asked if restoreKindOf itself
    // answers WindowsDefault. Anything but yes leaves before lifecycle_ is called, with nothing
    // changed.
    if (kind == RestoreKind::WindowsDefault &&
        !dialogs_.askYesNo(QCoreApplication::translate(
                               "frmMAIN", "%1 を削除して、Windows の標準の起動画面に戻します。\n"
                                          "よろしいですか？")
                               .arg(QString::fromStdString(logoTarget(session_.m(), slot)))
                               .toStdString(),
                           title))
        return;
    const Lifecycle::RestoreResult result = lifecycle_.restoreScreen(slot, kind);
    if (!result.restored) return;
    // After a restore from the kept copy the preview is not touched here. After any other kind the
    // slot is left without a picture.
    if (kind != RestoreKind::FromCopy) c_.imgCRT[at(slot)]->clearPicture();
    std::string text = QCoreApplication::translate("frmMAIN", "「%1」を元に戻しました。")
                           .arg(QString::fromStdString(screen))
                           .toStdString();
    // The screen is already restored at this point, so settings that could not be saved do not
    // turn the message into a failure: their text is added as a further line in the same box.
    if (result.settingsNotSaved)
        text += "\n" + settingsFailureText(fs_, *result.settingsNotSaved,
                                           [this](const char* j) { return window_.translate(j); });
    dialogs_.showMessage(text, title);
}

} // namespace tavirel
