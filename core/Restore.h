#pragma once

#include <string>

namespace tavirel {

class FileServices;
struct Module1;

// What a screen's logo can go back to.
enum class RestoreKind {
    None,           // no original known: 「元に戻す」 is disabled
    FromCopy,       // the copy kept beside the logo (logo.bmp, logow.bmp, logos.bmp)
    Remove,         // there was no logo file before this program wrote one: it goes again
    WindowsDefault, // the start screen only: logo.sys goes, so that IO.SYS's own logo shows
};

// What 「元に戻す」 does for slot i now: FromCopy, Remove or None.
RestoreKind restoreKindOf(FileServices& fs, const Module1& m, int slot);

// Whether the start screen can go back to Windows's own logo: there is a logo.sys to remove.
bool canRestoreWindowsDefault(FileServices& fs, const Module1& m);

// The file work of a restore, without a window (for the command line too), in one change: the
// slot's logo goes back as `kind` says, in one replace or one removal, and BmpFiles names the
// copy (empty after a removal). Before the Windows default removes a start logo whose original
// is not known yet, that logo is kept as the original (logo.bmp). A failure is a FileError
// and changes nothing. The settings are not saved here.
void restoreLogoFile(FileServices& fs, Module1& m, int slot, RestoreKind kind);

} // namespace tavirel
