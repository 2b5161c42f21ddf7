#pragma once

#include <string>

namespace tavirel {

class FileServices;
class MainWindowPort;
struct Module1;

// What a screen's 「元に戻す」 can do now.
enum class RestoreKind {
    None,           // no copy to go back to: the entry is disabled
    FromCopy,       // the copy kept beside the logo (logo.bmp, logow.bmp, logos.bmp)
    WindowsDefault, // start screen without a copy: remove logo.sys, so IO.SYS's own logo shows
};

RestoreKind RestoreKindOf(FileServices& fs, const Module1& m, int slot);

// The file work of a restore, without a window (for the command line too): puts the slot's
// logo back as RestoreKindOf says, in one replace or one removal, then BmpFiles names the copy
// (empty after the Windows default) and the settings are saved. Returns what it did (None:
// nothing to go back to). A failure is a FileError and changes nothing.
RestoreKind RestoreLogoFile(FileServices& fs, Module1& m, int slot);

// The window's restore: RestoreLogoFile, then the slot's assignment is cleared so that apply
// does not undo it and the slot preview shows the copy. A failure is shown with apply's
// message. Returns whether the logo was put back.
bool RestoreLogo(FileServices& fs, Module1& m, MainWindowPort& window, int slot);

} // namespace tavirel
