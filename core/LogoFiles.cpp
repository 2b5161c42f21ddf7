#include "core/LogoFiles.h"

#include "core/Checked.h"
#include "core/FileServices.h"
#include "core/FormState.h"
#include "core/MainWindowPort.h"
#include "core/Wording.h"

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
    for (std::int16_t k = 10; k >= 1; --k) {
        const char letter = static_cast<char>(64 + k);
        if (fs.FindFirstFileA(std::string{letter} + ":\\logo.sys") > -1)
            return std::string{letter, ':', '\\'};
    }
    return {};
}

void DetectLogoWidth(FileServices& fs, const Module1& m, FormState& form, MainWindowPort& window) {
    std::string name = "logow.sys";
    if (!isPresent(fs, m.WindowsDirectory + name)) name = "logos.sys";
    if (isPresent(fs, m.WindowsDirectory + name))
        form.LogoWidth = toInt16(window.MeasurePictureWidth(m.WindowsDirectory + name));
}

void BackupStartLogo(FileServices& fs, const Module1& m) {
    const std::string logo = m.RootDirectory + "logo.sys";
    const std::string backup = m.RootDirectory + kStartLogoBackup;
    // The copy is the user's only way back to the original: a file of that name, whatever its
    // attributes, is never replaced.
    if (isPresent(fs, logo) && fs.FindFirstFileA(backup) == -1)
        fs.FileCopy(logo, backup, CopyMode::NoReplace);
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
            // The start logo's copy is made at start-up; a copy that exists in any form,
            // hidden too, is the original and stays.
            const std::string backup = logoBackup(m, slot);
            if (slot != 0 && fs.FindFirstFileA(target) > -1 && fs.FindFirstFileA(backup) == -1)
                fs.FileCopy(target, backup);
            fs.FileCopy(assignment, target);
            m.BmpFiles[static_cast<std::size_t>(slot)] = assignment;
        } catch (const FileError& e) {
            failures.push_back({slot, e.code(), e});
        }
    }
    return failures;
}

std::string InstallFailureText(const std::vector<InstallFailure>& failures,
                               const MainWindowPort& window) {
    std::string text =
        window.Translate(TAVIREL_TEXT("core", "次の画面のロゴを変更できませんでした。"));
    const std::string perScreen = window.Translate(TAVIREL_TEXT("core", "%1（ErrCode=%2)"));
    for (const InstallFailure& failure : failures) {
        const char* screen = kSlots[static_cast<std::size_t>(failure.slot)].screenName;
        text += '\n';
        text += fillIn(perScreen, {window.Translate(screen), std::to_string(failure.code)});
        // Why, where the failure knows: the disk in use by another program, a broken file.
        const std::string cause = failure.error.causeText(
            [&](const char* japanese) { return window.Translate(japanese); });
        if (!cause.empty()) text += "\n" + cause;
    }
    return text;
}

} // namespace tavirel
