/*
 * Centres a window on its whole screen, measured by its outer frame.
 */
#include "ui/Centre.h"

#include <QScreen>
#include <QWidget>

namespace tavirel {

void centreOnScreen(QWidget& window) {
    window.winId(); // the window system's frame is known once the window exists
    const QScreen* screen = window.screen();
    if (!screen) return;
    const QRect area = screen->geometry();
    const QSize outer = window.frameGeometry().size();
    // A 1024-wide screen and an 801-wide frame give 111.5, cut to 111 below.
    const float left =
        (static_cast<float>(area.width()) - static_cast<float>(outer.width())) / 2.0f;
    const float top =
        (static_cast<float>(area.height()) - static_cast<float>(outer.height())) / 2.0f;
    // The screen's own origin is added, since on a desktop of several screens it need not be 0.
    window.move(area.x() + static_cast<int>(left), area.y() + static_cast<int>(top));
}

} // namespace tavirel
