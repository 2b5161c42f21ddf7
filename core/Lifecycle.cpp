#include "core/Lifecycle.h"

#include "core/Checked.h"
#include "core/FileServices.h"
#include "core/FormState.h"
#include "core/LogoFiles.h"
#include "core/MainWindowPort.h"
#include "core/Module1.h"
#include "core/Settings.h"

namespace tavirel {

namespace {
constexpr int kFrameFileCount = 256;
}

void Lifecycle::Form_Load() {
    ignoringFailure([&] { fs_.MakeCurrent(fs_.ProgramDirectory()); });
    form_.LogoWidth = 640;
    LoadData(fs_, m_, window_);
    m_.RootDirectory = FindLogoSys(fs_);
    // A wait or shutdown logo that cannot be decoded leaves the width at 640.
    ignoringFailure([&] { DetectLogoWidth(fs_, m_, form_, window_); });
    form_.SystemLogoWidth = form_.LogoWidth;
    if (form_.LogoWidth == 320) window_.SetPaletteSize(256);
    if (form_.LogoWidth == 640) window_.SetPaletteSize(16);
    if (m_.RootDirectory.empty()) m_.RootDirectory = m_.WindowsDirectory.substr(0, 3);
    showFirstDirectory();
    loadSlotPreviews();
    ignoringFailure([&] { BackupStartLogo(fs_, m_); });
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
    if (failures.empty()) {
        window_.ShowMessage("設定が完了しました。", "LOGO変更");
        window_.CloseWindow();
        return;
    }
    // The window stays open so that the user can mend the cause and apply again.
    std::string text = "次の画面のロゴを変更できませんでした。";
    for (const InstallFailure& failure : failures)
        text += std::string("\n") + kSlots[static_cast<std::size_t>(failure.slot)].screenName +
                "（ErrCode=" + std::to_string(failure.code) + ")";
    window_.ShowMessage(text, "LOGO変更");
}

void Lifecycle::cmdESC_Click() {
    window_.CloseWindow();
}

void Lifecycle::Form_QueryUnload(std::int16_t& /*Cancel*/, std::int16_t /*UnloadMode*/) {
    for (int n = 0; n < kFrameFileCount; ++n)
        ignoringFailure([&] { fs_.Kill("_Dmy" + std::to_string(n) + ".bmp"); });
}

void Lifecycle::Form_Unload(std::int16_t& /*Cancel*/) {
    window_.EndProgram();
}

} // namespace tavirel
