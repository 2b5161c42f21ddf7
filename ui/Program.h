#pragma once

#include <QString>

namespace tavirel {

// The family that draws "ＭＳ Ｐゴシック": that font where the system has it, else the installed
// stand-in (IPA P Gothic) by its own name.
QString japaneseFontFamily();

// Japanese text is drawn with IPA P Gothic, the free stand-in for the Windows font that the
// about box names; the rest of the window uses it at the size of the Windows 95 UI font.
void useJapaneseFont();

// Whether the user chose a widget style himself: "-style" on the command line (look before
// QApplication takes it away) or QT_STYLE_OVERRIDE.
bool userChoseStyle(int argc, char** argv);

// Qt's built-in "Windows" style: the bevelled buttons, sunken lists and the classic scroll bar
// and combo box of Windows 95.
void usePeriodLook();

} // namespace tavirel
