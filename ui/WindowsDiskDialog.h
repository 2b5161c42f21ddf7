#pragma once

#include <string>

class QWidget;

namespace tavirel {

// Asks for the Windows 95 disk where the program found none: a folder that holds it (a disk
// the emulator shares with the host, or a copy of its files) or a disk image file. Returns its
// host path, or empty when the user gives none.
std::string askForWindowsDisk(QWidget* parent);

} // namespace tavirel
