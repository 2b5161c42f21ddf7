#pragma once

#include <QIcon>
#include <QImage>

namespace tavirel {

// The program's own icon: 32 x 32 pixels in the 16 colours of the standard VGA palette.
QImage appIconImage();
QIcon appIcon();

} // namespace tavirel
