#include "core/Lifecycle.h"

#include "core/BootOptions.h"
#include "core/Checked.h"
#include "core/FileServices.h"
#include "core/FormState.h"
#include "core/FrameFiles.h"
#include "core/LogoFiles.h"
#include "core/LogoFormat.h"
#include "core/MainWindowPort.h"
#include "core/Module1.h"
#include "core/Settings.h"
#include "core/Wording.h"

namespace tavirel {

void Lifecycle::Form_Load() {
    ignoringFailure([&] { fs_.MakeCurrent(fs_.ProgramDirectory()); });
    form_.LogoWidth = 640;
    LoadData(fs_, m_, window_);
    m_.RootDirectory = FindLogoSys(fs_);
    // A wait or shutdown logo that cannot be decoded leaves the width at 640.
    ignoringFailure([&] { DetectLogoWidth(fs_, m_, form_, window_); });
    form_.SystemLogoWidth = form_.LogoWidth;
    window_.SetPaletteSize(LogoFormat::paletteSizeFor(form_.LogoWidth, window_.PaletteSize()));
    if (m_.RootDirectory.empty()) m_.RootDirectory = m_.WindowsDirectory.substr(0, 3);
    showFirstDirectory();
    loadSlotPreviews();
    ignoringFailure([&] { BackupStartLogo(fs_, m_); });
    ignoringFailure([&] { WarnIfLogoSwitchedOff(fs_, m_, window_); });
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
    const auto failures = InstallLogos(fs_, m_, form_, window_);
    SaveData(fs_, m_);
    const std::string title = window_.Translate(kApplyTitle);
    if (failures.empty()) {
        window_.ShowMessage(window_.Translate(TAVIREL_TEXT("core", "設定が完了しました。")), title);
        window_.CloseWindow();
        return;
    }
    // The window stays open so that the user can mend the cause and apply again.
    window_.ShowMessage(InstallFailureText(failures, window_), title);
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
