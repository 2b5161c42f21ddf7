#include "core/Restore.h"

#include "core/Checked.h"
#include "core/FileServices.h"
#include "core/LogoFiles.h"
#include "core/MainWindowPort.h"
#include "core/Module1.h"
#include "core/Settings.h"

namespace tavirel {

namespace {
// Any file of that name counts, hidden or system too, as apply's copies do.
bool exists(FileServices& fs, const std::string& path) {
    return fs.FindFirstFileA(path) > -1;
}
} // namespace

RestoreKind RestoreKindOf(FileServices& fs, const Module1& m, int slot) {
    if (exists(fs, logoBackup(m, slot))) return RestoreKind::FromCopy;
    if (slot == 0 && exists(fs, logoTarget(m, 0))) return RestoreKind::WindowsDefault;
    return RestoreKind::None;
}

RestoreKind RestoreLogoFile(FileServices& fs, Module1& m, int slot) {
    const std::string target = logoTarget(m, slot);
    const std::string backup = logoBackup(m, slot);
    const RestoreKind kind = RestoreKindOf(fs, m, slot);
    if (kind == RestoreKind::FromCopy) {
        fs.FileCopy(backup, target);
    } else if (kind == RestoreKind::WindowsDefault) {
        // Windows keeps logo.sys read-only, hidden or system at times; none of that may keep
        // it from going.
        fs.SetAttrNormal(target);
        fs.Kill(target);
    } else {
        return kind;
    }
    m.BmpFiles[static_cast<std::size_t>(slot)] =
        kind == RestoreKind::FromCopy ? backup : std::string();
    SaveData(fs, m);
    return kind;
}

bool RestoreLogo(FileServices& fs, Module1& m, MainWindowPort& window, int slot) {
    RestoreKind kind = RestoreKind::None;
    try {
        kind = RestoreLogoFile(fs, m, slot);
    } catch (const FileError& e) {
        window.ShowMessage(InstallFailureText({{slot, e.code(), e}}, window),
                           window.Translate(kApplyTitle));
        return false;
    }
    if (kind == RestoreKind::None) return false;
    window.SetAssignment(slot, {});
    if (kind == RestoreKind::FromCopy)
        ignoringFailure([&] { window.LoadSlotPreview(slot, logoBackup(m, slot)); });
    return true;
}

} // namespace tavirel
