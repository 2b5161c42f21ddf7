#pragma once

#include "bitmap/Clock.h"
#include "ui/BootRenderer.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>
#include <string>

class QEvent;
class QPoint;
class QWidget;

namespace tavirel {

class BootView;
class Dialogs;
class FileServices;
class HandlerGate;
class Session;
struct WindowState;

// 「起動画面を再現」: the boot view opened from the window, full screen on the screen the
// window is on. From the preview (its menu, a double-click): the start with the selected file
// as the start logo, at the count the editor shows, Set or not, so that a count can be judged
// before it is written. From a slot (its menu, a double-click on its preview): what apply
// would install, each slot its assignment or else the logo on the disk now; the start for
// the start screen, the shutdown (wait, then power-off) for the other two. The start waits
// the BootDelay of the installation's MSDOS.SYS and heeds its Logo=0.
//
// The view works on the bytes read when it opens: nothing is written, and nothing the window
// does afterwards changes what it shows. Opening another closes it first; the end of the
// program closes it. When it closes, the window has the key focus again.
class BootSimulation : public QObject {
    Q_OBJECT
public:
    // What it may touch.
    struct Controls {
        QWidget* preview; // the preview images' area: its menu and its double-click
        QWidget* window;  // the main window: its screen, and the focus given back
    };
    BootSimulation(Session& session, const WindowState& state, Dialogs& dialogs, HandlerGate& gate,
                   Controls controls);
    ~BootSimulation() override;

    // The entry of the menus, and the tip of the previews that open the view.
    static QString menuText();
    static QString howToText();
    bool canOpenPreview() const;
    void openPreview();
    void openSlot(int slot);
    // The view closes, if it is open.
    void close();
    // The open view, or none.
    BootView* view() const;
    // The clock the views run on; the machine's unless a test gives one that outlives them.
    void setClock(const Clock* clock) { clock_ = clock; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void previewMenu(const QPoint& pos);
    // The logo a slot would install, read now; none where it has no file.
    std::optional<LogoPicture> slotLogo(int slot) const;
    // Opens the view on the logos `read` gives; a logo that cannot be read is told the user,
    // naming its file, and nothing opens.
    void open(BootKind kind, const std::function<BootLogos()>& read);

    const Session& session_;
    FileServices& fs_;
    const WindowState& state_;
    Dialogs& dialogs_;
    HandlerGate& gate_;
    Controls c_;
    const Clock* clock_ = nullptr;
    QPointer<BootView> view_;
};

} // namespace tavirel
