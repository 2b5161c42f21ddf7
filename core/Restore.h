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

// Puts the slot's logo back as RestoreKindOf says, in one replace (or one removal). On success
// BmpFiles names the copy (empty after the Windows default), the slot's assignment is cleared
// so that apply does not undo it, the slot preview shows the copy and the settings are saved.
// A failure is shown with apply's message and changes nothing. Returns whether it succeeded.
bool RestoreLogo(FileServices& fs, Module1& m, MainWindowPort& window, int slot);

} // namespace tavirel
