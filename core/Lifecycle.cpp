#include "core/Lifecycle.h"

#include "core/BootOptions.h"
#include "core/FormState.h"
#include "core/FrameFiles.h"
#include "core/Installation.h"
#include "core/LogoFiles.h"
#include "core/LogoFormat.h"
#include "core/MainWindowPort.h"
#include "core/Module1.h"
#include "core/Settings.h"
#include "files/Checked.h"
#include "files/FileServices.h"
#include "files/Wording.h"

namespace tavirel {

void Lifecycle::Form_Load() {
    ignoringFailure([&] { fs_.MakeCurrent(fs_.ProgramDirectory()); });
    form_.LogoWidth = 640;
    const bool fromSettings = LoadData(fs_, m_, window_);
    lookForInstallation(fromSettings);
    // A wait or shutdown logo that cannot be decoded leaves the width at 640.
    if (hasInstallation(m_)) ignoringFailure([&] { detectLogoWidth(fs_, m_, form_, window_); });
    form_.SystemLogoWidth = form_.LogoWidth;
    window_.SetPaletteSize(LogoFormat::paletteSizeFor(form_.LogoWidth, window_.PaletteSize()));
    showFirstDirectory();
    loadSlotPreviews();
    if (!hasInstallation(m_)) return;
    // An emulator may have a disk image open: its copy waits for the first change.
    if (fs_.isDiskImage(m_.RootDirectory.front())) {
        startLogoCopyPending_ = true;
    } else {
        ChangeScope scope(fs_);
        ignoringFailure([&] { backupStartLogo(fs_, m_); });
    }
    ignoringFailure([&] { warnIfLogoSwitchedOff(fs_, m_, window_); });
}

// The root and the Windows folder of one installation. Where none is found (the system's own
// Windows folder is a Windows 10 one, say), the user is asked for the Windows 95 disk; without
// one the window only browses.
void Lifecycle::lookForInstallation(bool fromSettings) {
    InstallationClues clues{m_.WindowsDirectory, fromSettings, 0};
    Installation found = findInstallation(fs_, clues);
    if (!found.found()) {
        clues.target = window_.askForWindowsDisk();
        if (clues.target != 0) found = findInstallation(fs_, clues);
    }
    useInstallation(m_, found);
}

void Lifecycle::takePendingStartLogoCopy() {
    if (!startLogoCopyPending_) return;
    startLogoCopyPending_ = false;
    ignoringFailure([&] { backupStartLogo(fs_, m_); });
}

// The drive comes first, then the directory itself. A remembered directory that is gone (a
// removed disk, a deleted folder) gives way to the program's own directory.
void Lifecycle::showFirstDirectory() {
    std::string first = m_.RecentDirectory;
    if (!fs_.IsDirectory(first)) first = fs_.ProgramDirectory();
    ignoringFailure([&] { window_.SetDrivePath(first); });
    ignoringFailure([&] { window_.SetDirPath(first); });
}

void Lifecycle::loadSlotPreviews() {
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const std::string& file = m_.BmpFiles[static_cast<std::size_t>(slot)];
        if (isPresent(fs_, file)) ignoringFailure([&] { window_.LoadSlotPreview(slot, file); });
    }
}

void Lifecycle::cmdOK_Click() {
    const std::string title = window_.translate(kApplyTitle);
    if (!hasInstallation(m_)) {
        window_.ShowMessage(
            window_.translate(TAVIREL_TEXT("core", "Windows 95 のディスクがないため、ロゴを変更で"
                                                   "きません。\nWindows 95 のディスクを選んで、"
                                                   "もう一度起動してください。")),
            title);
        return;
    }
    std::vector<InstallFailure> failures;
    std::optional<FileError> notSaved;
    {
        ChangeScope scope(fs_);
        takePendingStartLogoCopy();
        failures = InstallLogos(fs_, m_, form_, window_);
        notSaved = SaveData(fs_, m_);
    }
    if (failures.empty() && !notSaved) {
        window_.ShowMessage(window_.translate(TAVIREL_TEXT("core", "設定が完了しました。")), title);
        window_.CloseWindow();
        return;
    }
    // The window stays open so that the user can mend the cause and apply again: closing would
    // also lose the assignments that a settings file not written was to remember.
    std::string text = failures.empty()
                           ? window_.translate(TAVIREL_TEXT("core", "ロゴは変更しました。"))
                           : installFailureText(failures, window_);
    if (notSaved) text += "\n" + settingsFailureText(fs_, *notSaved, window_);
    window_.ShowMessage(text, title);
}

void Lifecycle::cmdESC_Click() {
    window_.CloseWindow();
}

void Lifecycle::Form_QueryUnload(std::int16_t& /*Cancel*/, std::int16_t /*UnloadMode*/) {
    for (int n = 0; n < kFrameFileCount; ++n) ignoringFailure([&] { fs_.Kill(frameFileName(n)); });
}

void Lifecycle::Form_Unload(std::int16_t& /*Cancel*/) {
    window_.EndProgram();
}

} // namespace tavirel
