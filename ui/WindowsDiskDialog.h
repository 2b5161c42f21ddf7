#pragma once

#include "ui/Dialogs.h"

class QWidget;

namespace tavirel {

// Asks for the Windows 95 disk where the program found none: one of the drives there are (a
// disk the system or the drive table already has), or, where the offer allows, a folder that
// holds it (a disk the emulator shares with the host, or a copy of its files) or a disk image
// file. A chooser closed without a choice brings the question back; Esc or キャンセル give
// none.
WindowsDiskAnswer askForWindowsDisk(QWidget* parent, const WindowsDiskOffer& offer);

} // namespace tavirel
