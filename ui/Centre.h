#pragma once

class QWidget;

namespace tavirel {

// Moves a window, keeping its size, so that its outer frame stands in the middle of its
// screen: left = (screen width - window width) / 2, computed in single precision.
void centreOnScreen(QWidget& window);

} // namespace tavirel
