#pragma once

#include "bitmap/LogoPicture.h"
#include "ui/Language.h"

#include <QString>

namespace tavirel {

// What the boot view and `simulate` show where a disk has no LOGO.SYS (a Windows 95 as it
// installs itself, or after 「Windows の標準に戻す」): the machine then shows the logo that
// Windows 95 carries in itself, which is not ours to show. This picture stands for it, drawn
// here and saying so on its face: a sky with clouds and a band at its foot that turns as the
// built-in one does, a logo of the 320 x 400 format whose last kStandInBand entries rotate,
// in its last kStandInBandRows rows.
inline constexpr int kStandInBand = 32;
inline constexpr int kStandInBandRows = 24;
LogoPicture standInStartLogo(Language language);

// The words on it, in `language`: what it stands for, and that it is a stand-in.
QString standInTitle(Language language);
QString standInLabel(Language language);

} // namespace tavirel
