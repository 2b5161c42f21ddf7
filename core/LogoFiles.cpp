#include "core/LogoFiles.h"

#include "core/FormState.h"
#include "core/Installation.h"
#include "core/KeptOriginals.h"
#include "core/MainWindowPort.h"
#include "files/Checked.h"
#include "files/FileServices.h"
#include "files/Wording.h"

namespace tavirel {

std::string logoTarget(const Module1& m, int slot) {
    const SlotInfo& info = kSlots[static_cast<std::size_t>(slot)];
    return (info.inRootDirectory ? m.RootDirectory : m.WindowsDirectory) + info.logoFile;
}

std::string logoBackup(const Module1& m, int slot) {
    const SlotInfo& info = kSlots[static_cast<std::size_t>(slot)];
    return (info.inRootDirectory ? m.RootDirectory : m.WindowsDirectory) + info.backupFile;
}

std::string FindLogoSys(FileServices& fs) {
    const std::vector<char> drives = startLogoDrives(fs);
    return drives.empty() ? std::string() : std::string{drives.front(), ':', '\\'};
}

void detectLogoWidth(FileServices& fs, const Module1& m, FormState& form, MainWindowPort& window) {
    std::string name = "logow.sys";
    if (!isPresent(fs, m.WindowsDirectory + name)) name = "logos.sys";
    if (isPresent(fs, m.WindowsDirectory + name))
        form.LogoWidth = toInt16(window.MeasurePictureWidth(m.WindowsDirectory + name));
}

void backupStartLogo(FileServices& fs, const Module1& m) {
    // The copy is the user's only way back to the original: a file of that name, whatever its
    // attributes, is never replaced, and a start logo that this program wrote where there was
    // none is never taken for the original.
    if (isPresent(fs, m.RootDirectory + "logo.sys") && originalOf(fs, m, 0) == Original::Unknown)
        keepOriginal(fs, m, 0);
}

std::vector<InstallFailure> InstallLogos(FileServices& fs, Module1& m, const FormState& form,
                                         const MainWindowPort& window) {
    m.RecentDirectory = form.CurrentDir;
    std::vector<InstallFailure> failures;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const std::string target = logoTarget(m, slot);
        const std::string assignment = window.Assignment(slot);
        // Nothing assigned: the installed logo, if any, stays as it is.
        if (assignment.empty()) continue;
        try {
            // What was there before this program first wrote the logo file is kept first; a
            // slot whose original cannot be kept is not written.
            keepOriginal(fs, m, slot);
            fs.FileCopy(assignment, target);
            m.BmpFiles[static_cast<std::size_t>(slot)] = assignment;
        } catch (const FileError& e) {
            failures.push_back({slot, e.code(), e});
        }
    }
    return failures;
}

std::string installFailureText(const std::vector<InstallFailure>& failures,
                               const MainWindowPort& window) {
    std::string text =
        window.translate(TAVIREL_TEXT("core", "次の画面のロゴを変更できませんでした。"));
    const std::string perScreen = window.translate(TAVIREL_TEXT("core", "%1（ErrCode=%2)"));
    for (const InstallFailure& failure : failures) {
        const char* screen = kSlots[static_cast<std::size_t>(failure.slot)].screenName;
        text += '\n';
        text += fillIn(perScreen, {window.translate(screen), std::to_string(failure.code)});
        // Why, where the failure knows: the disk in use by another program, a broken file.
        const std::string cause = failure.error.causeText(
            [&](const char* japanese) { return window.translate(japanese); });
        if (!cause.empty()) text += "\n" + cause;
    }
    return text;
}

} // namespace tavirel
