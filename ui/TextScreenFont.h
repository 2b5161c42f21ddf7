#pragma once

#include <QString>

namespace tavirel {

// The family of the fixed-pitch Japanese face that the text screens are drawn with, in the boot
// view and in the GIFs of `simulate`: IPA Gothic, which Debian installs and the Windows build
// carries in lib\fonts, else the system's own Japanese font (fixed-pitch where it has one).
// Asked once a run, with a QGuiApplication.
QString textScreenFontFamily();

} // namespace tavirel
