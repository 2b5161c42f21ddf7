/*
 * Runs the main window's sequences: loading, choosing a disk, applying, restoring one screen and
 * closing. Each handler asks the session to do the work on the disk and then shows the outcome
 * through the window port, while the form state carries the widths and the current directory
 * between them. Steps that only affect the display ignore their failures, so a bad picture or
 * folder does not stop a sequence.
 */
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

#include <functional>

namespace tavirel {

namespace {

// The window's messages. They are named here, where the translation tools find them.
constexpr const char* kLogoSwitchedOff = TAVIREL_TEXT(
    "core", "%1MSDOS.SYS の [Options] に「%2」があるため、起動時と終了時のロゴは表示されません。\n"
            "ロゴを表示するには、この行を「Logo=1」に変えてください。");
constexpr const char* kNoWindowsDisk =
    TAVIREL_TEXT("core", "Windows 95 のディスクがないため、ロゴを変更できません。\n"
                         "Windows 95 のディスクを選んで、もう一度起動してください。");
constexpr const char* kApplied = TAVIREL_TEXT("core", "設定が完了しました。");
// Shown when no logo failed but the apply was still not complete; the settings failure is then
// added below it.
constexpr const char* kLogosApplied = TAVIREL_TEXT("core", "ロゴは変更しました。");

// The window's language, for the texts the core composes.
Translate translatorOf(const MainWindowPort& window) {
    // The result holds a pointer to the window, not a copy, so it must not outlive the window.
    return std::bind(&MainWindowPort::translate, &window, std::placeholders::_1);
}
} // namespace

// The session must be opened first, since the assignments, the format and the first directory are
// all read from it. The width of 640 holds only until showFormat puts the installed width in its
// place.
void Lifecycle::Form_Load() {
    form_.LogoWidth = 640;
    session_.open(&window_);
    for (int slot = 0; slot < kSlotCount; ++slot)
        window_.SetAssignment(slot, session_.assignments()[static_cast<std::size_t>(slot)]);
    showFormat();
    showFirstDirectory();
    loadSlotPreviews();
    // Without an installation there is no start logo to keep and no MSDOS.SYS to warn about, but
    // the window is already filled and usable for browsing.
    if (!session_.hasInstallation()) return;
    session_.keepStartLogo();
    warnIfLogoSwitchedOff();
}

// Returns false when no drive was chosen or the session does not accept it, and the form and its
// controls are then left as they were. On success it repeats the steps of Form_Load that depend on
// the installation.
bool Lifecycle::chooseWindowsDisk() {
    std::string remembered;
    const char letter = window_.askForWindowsDisk(remembered);
    if (letter == 0 || !session_.useDisk(letter, remembered)) return false;
    showFormat();
    showFirstDirectory();
    session_.keepStartLogo();
    warnIfLogoSwitchedOff();
    return true;
}

// Both widths start equal, because browsing begins in the installed format. The new palette size
// is worked out from the one the window has now, so the width must be set before it.
void Lifecycle::showFormat() {
    form_.LogoWidth = session_.installedWidth();
    form_.SystemLogoWidth = form_.LogoWidth;
    window_.SetPaletteSize(LogoFormat::paletteSizeFor(form_.LogoWidth, window_.PaletteSize()));
}

// The drive comes first, then the directory itself.
void Lifecycle::showFirstDirectory() {
    const std::string first = session_.firstDirectory();
    // The two calls are guarded separately, so a drive that cannot be set does not keep the
    // directory from being tried.
    ignoringFailure([&] { window_.SetDrivePath(first); });
    ignoringFailure([&] { window_.SetDirPath(first); });
}

void Lifecycle::loadSlotPreviews() {
    FileServices& fs = session_.files();
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const std::string& file = session_.m().BmpFiles[static_cast<std::size_t>(slot)];
        // An empty name counts as not present, so a slot without a bitmap is skipped.
        if (isPresent(fs, file)) ignoringFailure([&] { window_.LoadSlotPreview(slot, file); });
    }
}

// Tells the user once, at start-up, that no logo will be seen while MSDOS.SYS switches it off.
void Lifecycle::warnIfLogoSwitchedOff() {
    std::optional<std::string> line;
    // If the lookup fails, the line stays unset and no warning appears.
    ignoringFailure(
        [&] { line = logoSwitchOffLine(session_.files(), session_.m().RootDirectory); });
    if (!line) return;
    const std::string text = window_.translate(kLogoSwitchedOff);
    // The root already ends in a backslash, so root "D:\" turns "%1MSDOS.SYS" into "D:\MSDOS.SYS".
    window_.ShowMessage(fillIn(text, {session_.m().RootDirectory, *line}), kAppTitle);
}

// The window closes only after a complete apply.
void Lifecycle::cmdOK_Click() {
    const std::string title = window_.translate(kApplyTitle);
    const Session::ApplyReport report = session_.apply(form_.CurrentDir);
    if (report.noInstallation) {
        window_.ShowMessage(window_.translate(kNoWindowsDisk), title);
        return;
    }
    if (report.done()) {
        window_.ShowMessage(window_.translate(kApplied), title);
        window_.CloseWindow();
        return;
    }
    // The window stays open so that the user can mend the cause and apply again: closing would
    // also lose the assignments that a settings file not written was to remember.
    const Translate language = translatorOf(window_);
    std::string text = report.failures.empty() ? window_.translate(kLogosApplied)
                                               : installFailureText(report.failures, language);
    if (report.settingsNotSaved)
        text += "\n" + settingsFailureText(session_.files(), *report.settingsNotSaved, language);
    window_.ShowMessage(text, title);
}

// Failures to restore are shown here, whereas a settings failure is handed back in the result for
// the caller to report. The assignment is cleared only once the restore has succeeded, so a failed
// one leaves the slot's display unchanged.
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
    // Only this kind has a kept picture to show.
    if (kind == RestoreKind::FromCopy)
        ignoringFailure([&] { window_.LoadSlotPreview(slot, logoBackup(session_.m(), slot)); });
    return result;
}

void Lifecycle::cmdESC_Click() {
    window_.CloseWindow();
}

void Lifecycle::Form_QueryUnload(std::int16_t& /*Cancel*/, std::int16_t /*UnloadMode*/) {
    FileServices& fs = session_.files();
    // Each deletion has its own guard, so a frame file that was never made does not keep the later
    // ones from being removed.
    for (int n = 0; n < kFrameFileCount; ++n) ignoringFailure([&] { fs.Kill(frameFileName(n)); });
}

void Lifecycle::Form_Unload(std::int16_t& /*Cancel*/) {
    window_.EndProgram();
}

} // namespace tavirel
