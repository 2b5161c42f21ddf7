// tavirel restore --start|--wait|--shutdown|--all [--windows-default]: the slots' 「元に戻す」.
#include "core/Restore.h"
#include "app/commands/CommandSession.h"
#include "app/commands/CommandSupport.h"
#include "app/commands/Commands.h"
#include "core/LogoFiles.h"
#include "core/Settings.h"
#include "files/FileError.h"

#include <array>
#include <cstdio>

namespace tavirel {

// Turns the options into a list of slots, each with the kind of restore it gets, and hands the
// whole list to the session in one call. Usage errors end the run before the session is made, and
// a missing installation ends it before any slot is looked at. One exit status is carried through:
// a failure replaces it, and the remaining slots are still dealt with.
int runRestore(const QStringList& arguments, DriveRouter& files) {
    CommandArguments args(
        arguments, files, "--start|--wait|--shutdown|--all [--windows-default]",
        "Puts a screen's logo back to what it was before Tavirel first replaced it: the copy "
        "kept then (logo.bmp, logow.bmp, logos.bmp), in one replace, or no file where there "
        "was none.");
    // The order is the slot number: 0 start, 1 wait, 2 shutdown. The loop below and the tests on
    // slot 0 depend on it.
    const std::array<QCommandLineOption, kSlotCount> slotOptions{
        QCommandLineOption("start", "The startup screen (LOGO.SYS)."),
        QCommandLineOption("wait", "The please-wait screen (LOGOW.SYS)."),
        QCommandLineOption("shutdown", "The safe-to-turn-off screen (LOGOS.SYS).")};
    for (const QCommandLineOption& o : slotOptions) args.parser.addOption(o);
    const QCommandLineOption all(
        "all", "All three screens; one without anything to go back to is left as it is.");
    const QCommandLineOption windowsDefault(
        "windows-default", "Where the start logo's original is not known, remove LOGO.SYS so "
                           "that Windows shows its own logo (the window asks first; this is the "
                           "yes).");
    args.parser.addOptions({all, windowsDefault});
    if (const int end = args.parse(0, 0); end >= 0) return end;
    std::array<bool, kSlotCount> chosen{};
    bool any = false;
    for (std::size_t slot = 0; slot < chosen.size(); ++slot) {
        // --all counts as naming each screen, so adding --start to it changes nothing here.
        chosen[slot] = args.parser.isSet(all) || args.parser.isSet(slotOptions[slot]);
        any = any || chosen[slot];
    }
    if (!any) return args.usage("name a screen: --start, --wait, --shutdown or --all");
    // --wait --windows-default is refused, while --all --windows-default passes because --all has
    // set slot 0.
    if (args.parser.isSet(windowsDefault) && !chosen[0])
        return args.usage("--windows-default concerns the start screen: add --start or --all");

    CommandSession session(files, args);
    if (const int end = session.needInstallation(); end >= 0) return end;
    int status = kExitDone;
    const Module1& m = session.m();
    // --all restores every screen that has something to go back to; one without is left as it
    // is, with a line, not a failure. A screen named on its own must go back.
    const bool everyScreen = args.parser.isSet(all);
    // A failure recorded here does not stop the loop: with --start --wait and a copy kept only for
    // the wait screen, that screen is still restored and the run ends with the failure status.
    const auto nothingKept = [&](int slot, const std::string& reason) {
        if (everyScreen)
            std::fprintf(stderr, "tavirel restore: note: %s\n", reason.c_str());
        else
            status = args.failure(logoBackup(m, slot), ErrCode::FileNotFound, reason);
    };
    // What each screen goes back to is decided before anything is written.
    std::vector<std::pair<int, RestoreKind>> screens;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (!chosen[static_cast<std::size_t>(slot)]) continue;
        const std::string target = logoTarget(m, slot);
        RestoreKind kind = restoreKindOf(files, m, slot);
        // Asked only when the first answer is None, so a kept copy of the start logo wins over
        // --windows-default.
        if (kind == RestoreKind::None && slot == 0 && canRestoreWindowsDefault(files, m)) {
            if (!args.parser.isSet(windowsDefault)) {
                nothingKept(slot, "no copy kept of " + target +
                                      "; --windows-default removes it, so that Windows shows "
                                      "its own logo");
                continue;
            }
            kind = RestoreKind::WindowsDefault;
        }
        // Also reached by slot 0 when Windows' own logo cannot be brought back either, with or
        // without --windows-default.
        if (kind == RestoreKind::None) {
            nothingKept(slot, "no copy kept of " + target + " to go back to");
            continue;
        }
        screens.emplace_back(slot, kind);
    }
    // The status is returned rather than success, since a screen named on its own may have failed
    // above; under --all it is still kExitDone here.
    if (screens.empty()) return status;
    const Session::RestoreReport report = session.restore(screens);
    for (const InstallFailure& failure : report.failures) {
        const FileError& e = failure.error;
        // The reason for the code goes into the text only where the error carries no cause. With
        // several failures the last one gives the exit status.
        status =
            args.failure(logoTarget(m, failure.slot), e,
                         "could not be put back" + (e.cause() ? "" : ": " + reasonFor(e.code())));
    }
    // Reported besides the screens' own failures, and last, so its status is the one returned.
    if (const auto& notSaved = report.settingsNotSaved)
        status = args.failure(settingsPath(files), notSaved->code(),
                              "the settings could not be written: " + reasonFor(notSaved->code()));
    return status;
}

} // namespace tavirel
