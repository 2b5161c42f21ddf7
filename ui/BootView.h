#pragma once

#include "bitmap/BootSequence.h"
#include "bitmap/Clock.h"
#include "ui/BootRenderer.h"
#include "ui/Language.h"

#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace tavirel {

// The bytes of the logo each screen shows, by slot (0 start, 1 wait, 2 power-off), as the
// window holds them; a screen without a logo, or whose bytes are no logo, has none.
using BootLogoBytes = std::array<std::optional<std::vector<std::uint8_t>>, kSlotCount>;

// The boot or shutdown screens as the machine will show them, on a screen of their own:
// full screen on the screen it is given, the picture at its real shape, colours and pace.
// Keys: Esc (on the start logo first back to the text screen, as the machine does, then the
// end), Space or Enter (the next screen; after the last, the end), F (full screen or a 4:3
// window). Esc, Space and Enter act when the key is let go, and only on a key that went down
// in the view: a key held down that ends the view leaves nothing behind it for the window
// underneath (a held Enter repeating into the main window would press its buttons), and a key
// that went down elsewhere (the Enter that chose the menu entry) does nothing here. A timer set to
// the clock's next change drives it; it never runs an event loop of its own, and between changes it
// costs nothing.
class BootView : public QWidget {
    Q_OBJECT
public:
    // `clock`: the machine's clock unless a test gives one; it must outlive the view.
    BootView(const BootLogoBytes& logos, BootKind kind, const BootTiming& timing, Language language,
             QScreen* screen, const Clock* clock = nullptr, QWidget* parent = nullptr);
    // The same from logos decoded already.
    BootView(BootLogos logos, BootKind kind, const BootTiming& timing, Language language,
             QScreen* screen, const Clock* clock = nullptr, QWidget* parent = nullptr);
    ~BootView() override;

    // Shows the view full screen on its screen and starts the sequence from its beginning.
    void start();

    // What the view shows now, and what it was made from.
    BootFrame shownFrame() const { return shown_; }
    const BootSequence& sequence() const { return sequence_; }
    const BootRenderer& renderer() const { return renderer_; }
    // The size of the 4:3 window that F switches to on `screen`.
    static QSize windowSize(const QScreen* screen);

signals:
    // The view closed: by a key, or by the window system.
    void finished();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void tick();
    void toggleFullScreen();
    QScreen* screenShown() const;
    QString noteText() const;

    std::unique_ptr<SteadyClock> ownClock_;
    const Clock& clock_;
    Language language_;
    QPointer<QScreen> screen_;
    BootRenderer renderer_;
    BootSequence sequence_;
    BootFrame shown_;
    QTimer timer_;
    int keyDown_ = 0; // Esc, Space or Enter while it is down, from its press in the view
};

} // namespace tavirel
