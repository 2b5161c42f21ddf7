#pragma once

#include "ui/UserActions.h"

#include <QObject>
#include <array>
#include <cstdint>
#include <string>

class QLabel;
class QMenu;
class QPoint;
class QPushButton;

namespace tavirel {

class BootSimulation;
class Dialogs;
class FileServices;
class ImageControl;
class Lifecycle;
class MainWindowPort;
class Session;
struct WindowState;

// The three screen slots: each one's ">>", its name, its small preview and the hidden label
// that shows its assignment, and the right-click menu of its preview and name: back to the
// logo it had before this program wrote it (the kept copy), for the start screen back to
// Windows's own logo, and 「起動画面を再現」, which a double-click on its preview does too.
class ScreenSlots : public QObject {
    Q_OBJECT
public:
    // What it may touch.
    struct Controls {
        std::array<QPushButton*, 3> cmdSET;
        std::array<QLabel*, 3> Label1; // only for its menu
        std::array<ImageControl*, 3> imgCRT;
        std::array<QLabel*, 3> lblBMP;
    };
    ScreenSlots(Session& session, Dialogs& dialogs, Lifecycle& lifecycle, WindowState& state,
                MainWindowPort& window, HandlerGate& gate, BootSimulation& simulation,
                Controls controls);

    void cmdSET_Click(std::int16_t Index);

    // The session's assignment of slot i, and the label that shows it.
    void SetAssignment(int slot, const std::string& path);
    void LoadSlotPreview(int slot, const std::string& path);
    // Only bitmaps of the installed format can be assigned.
    void enableAssigning(bool enabled);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void slotMenu(int slot, QWidget* from, const QPoint& pos);
    void restoreSlot(int slot, bool windowsDefault);

    Session& session_;
    FileServices& fs_;
    Dialogs& dialogs_;
    Lifecycle& lifecycle_;
    WindowState& state_;
    MainWindowPort& window_;
    HandlerGate& gate_;
    BootSimulation& simulation_;
    Controls c_;
};

} // namespace tavirel
