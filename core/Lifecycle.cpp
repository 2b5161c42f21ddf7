#include "core/Lifecycle.h"

#include "bitmap/FrameFiles.h"
#include "bitmap/LogoFormat.h"
#include "core/AppInfo.h"
#include "core/FormState.h"
#include "core/MainWindowPort.h"
#include "core/MsdosSys.h"
#include "core/Settings.h"
#include "files/Checked.h"
#include "files/FileServices.h"
#include "files/Wording.h"

namespace tavirel {

namespace {
Translate translatorOf(const MainWindowPort& window) {
    return [&window](const char* japanese) { return window.translate(japanese); };
}
} // namespace

void Lifecycle::Form_Load() {
    form_.LogoWidth = 640;
    session_.open(&window_);
    for (int slot = 0; slot < kSlotCount; ++slot)
        window_.SetAssignment(slot, session_.assignments()[static_cast<std::size_t>(slot)]);
    form_.LogoWidth = session_.installedWidth();
    form_.SystemLogoWidth = form_.LogoWidth;
    window_.SetPaletteSize(LogoFormat::paletteSizeFor(form_.LogoWidth, window_.PaletteSize()));
    showFirstDirectory();
    loadSlotPreviews();
    if (!session_.hasInstallation()) return;
    session_.keepStartLogo();
    warnIfLogoSwitchedOff();
}

// The drive comes first, then the directory itself.
void Lifecycle::showFirstDirectory() {
    const std::string first = session_.firstDirectory();
    ignoringFailure([&] { window_.SetDrivePath(first); });
    ignoringFailure([&] { window_.SetDirPath(first); });
}

void Lifecycle::loadSlotPreviews() {
    FileServices& fs = session_.files();
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const std::string& file = session_.m().BmpFiles[static_cast<std::size_t>(slot)];
        if (isPresent(fs, file)) ignoringFailure([&] { window_.LoadSlotPreview(slot, file); });
    }
}

// Tells the user once, at start-up, that no logo will be seen while MSDOS.SYS switches it off.
void Lifecycle::warnIfLogoSwitchedOff() {
    std::optional<std::string> line;
    ignoringFailure(
        [&] { line = logoSwitchOffLine(session_.files(), session_.m().RootDirectory); });
    if (!line) return;
    const std::string text = window_.translate(TAVIREL_TEXT(
        "core",
        "%1MSDOS.SYS の [Options] に「%2」があるため、起動時と終了時のロゴは表示されません。\n"
        "ロゴを表示するには、この行を「Logo=1」に変えてください。"));
    window_.ShowMessage(fillIn(text, {session_.m().RootDirectory, *line}), kAppTitle);
}

void Lifecycle::cmdOK_Click() {
    const std::string title = window_.translate(kApplyTitle);
    const Session::ApplyReport report = session_.apply(form_.CurrentDir);
    if (report.noInstallation) {
        window_.ShowMessage(
            window_.translate(TAVIREL_TEXT("core", "Windows 95 のディスクがないため、ロゴを変更で"
                                                   "きません。\nWindows 95 のディスクを選んで、"
                                                   "もう一度起動してください。")),
            title);
        return;
    }
    if (report.done()) {
        window_.ShowMessage(window_.translate(TAVIREL_TEXT("core", "設定が完了しました。")), title);
        window_.CloseWindow();
        return;
    }
    // The window stays open so that the user can mend the cause and apply again: closing would
    // also lose the assignments that a settings file not written was to remember.
    const Translate translate = translatorOf(window_);
    std::string text = report.failures.empty()
                           ? window_.translate(TAVIREL_TEXT("core", "ロゴは変更しました。"))
                           : installFailureText(report.failures, translate);
    if (report.settingsNotSaved)
        text += "\n" + settingsFailureText(session_.files(), *report.settingsNotSaved, translate);
    window_.ShowMessage(text, title);
}

Lifecycle::RestoreResult Lifecycle::restoreScreen(int slot, RestoreKind kind) {
    RestoreResult result;
    if (kind == RestoreKind::None) return result;
    const Session::RestoreReport report = session_.restore({{slot, kind}});
    if (!report.failures.empty()) {
        window_.ShowMessage(installFailureText(report.failures, translatorOf(window_)),
                            window_.translate(kApplyTitle));
        return result;
    }
    result.restored = true;
    result.settingsNotSaved = report.settingsNotSaved;
    window_.SetAssignment(slot, {});
    if (kind == RestoreKind::FromCopy)
        ignoringFailure([&] { window_.LoadSlotPreview(slot, logoBackup(session_.m(), slot)); });
    return result;
}

void Lifecycle::cmdESC_Click() {
    window_.CloseWindow();
}

void Lifecycle::Form_QueryUnload(std::int16_t& /*Cancel*/, std::int16_t /*UnloadMode*/) {
    FileServices& fs = session_.files();
    for (int n = 0; n < kFrameFileCount; ++n) ignoringFailure([&] { fs.Kill(frameFileName(n)); });
}

void Lifecycle::Form_Unload(std::int16_t& /*Cancel*/) {
    window_.EndProgram();
}

} // namespace tavirel
