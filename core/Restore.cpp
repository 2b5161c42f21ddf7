#include "core/Restore.h"

#include "core/Installation.h"
#include "core/KeptOriginals.h"
#include "core/Module1.h"
#include "core/Screens.h"
#include "files/FileServices.h"

namespace tavirel {

namespace {
// Any file of that name counts, hidden or system too, as apply's copies do.
bool exists(FileServices& fs, const std::string& path) {
    return fs.FindFirstFileA(path) > -1;
}
} // namespace

RestoreKind restoreKindOf(FileServices& fs, const Module1& m, int slot) {
    if (!hasInstallation(m)) return RestoreKind::None;
    switch (originalOf(fs, m, slot)) {
    case Original::Copy:
        return RestoreKind::FromCopy;
    case Original::None:
        return exists(fs, logoTarget(m, slot)) ? RestoreKind::Remove : RestoreKind::None;
    case Original::Unknown:
        break;
    }
    return RestoreKind::None;
}

bool canRestoreWindowsDefault(FileServices& fs, const Module1& m) {
    return hasInstallation(m) && exists(fs, logoTarget(m, 0));
}

void restoreLogoFile(FileServices& fs, Module1& m, int slot, RestoreKind kind) {
    if (kind == RestoreKind::None) return;
    ChangeScope scope(fs);
    const std::string target = logoTarget(m, slot);
    const std::string backup = logoBackup(m, slot);
    if (kind == RestoreKind::FromCopy) {
        fs.FileCopy(backup, target);
    } else {
        // The start logo that Windows's own is to replace may be the original itself (a disk
        // image keeps it until the first change): it is kept before it goes.
        if (kind == RestoreKind::WindowsDefault) keepOriginal(fs, m, slot);
        // Windows keeps logo.sys read-only, hidden or system at times; none of that may keep
        // it from going.
        fs.SetAttrNormal(target);
        fs.Kill(target);
    }
    m.BmpFiles[static_cast<std::size_t>(slot)] =
        kind == RestoreKind::FromCopy ? backup : std::string();
}

} // namespace tavirel
