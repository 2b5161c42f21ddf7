// tavirel install [--start F] [--wait F] [--shutdown F]: the window's apply.
#include "app/commands/CommandSession.h"
#include "app/commands/CommandSupport.h"
#include "app/commands/Commands.h"
#include "app/commands/LogoFacts.h"
#include "core/LogoFiles.h"
#include "core/Settings.h"
#include "files/Checked.h"
#include "files/FileError.h"

#include <array>
#include <cstdio>

namespace tavirel {

int runInstall(const QStringList& arguments, DriveRouter& files) {
    CommandArguments args(arguments, files, "[--start F] [--wait F] [--shutdown F] [--force]",
                          "Installs logos as the window's apply does: the logo file of each "
                          "named screen is replaced whole, the first copy of what was there is "
                          "kept (logo.bmp, logow.bmp, logos.bmp), and Tavirel.ini remembers "
                          "the files. Screens not named stay as they are. A logo of the other "
                          "format than the installed logos is refused unless --force.");
    // The position in this array is the slot number used for `chosen`, session.assign and kSlots,
    // so the order start, wait, shutdown must not change.
    const std::array<QCommandLineOption, kSlotCount> slotOptions{
        QCommandLineOption("start", "The startup screen's logo (LOGO.SYS).", "F"),
        QCommandLineOption("wait", "The please-wait screen's logo (LOGOW.SYS).", "F"),
        QCommandLineOption("shutdown", "The safe-to-turn-off screen's logo (LOGOS.SYS).", "F")};
    for (const QCommandLineOption& o : slotOptions) args.parser.addOption(o);
    const QCommandLineOption force(
        "force", "Install a logo of the other format than the installed logos all the same "
                 "(Windows then shows its own logo instead).");
    args.parser.addOption(force);
    // No positionals are allowed: a file has to be tied to a screen by its option.
    if (const int end = args.parse(0, 0); end >= 0) return end;
    std::array<std::string, kSlotCount> chosen;
    bool any = false;
    for (std::size_t slot = 0; slot < chosen.size(); ++slot)
        if (args.parser.isSet(slotOptions[slot])) {
            chosen[slot] = dosPathArgument(args.parser.value(slotOptions[slot]));
            any = true;
        }
    if (!any) return args.usage("name at least one screen: --start, --wait or --shutdown");

    CommandSession session(files, args);
    if (const int end = session.needInstallation(); end >= 0) return end;
    // Every file is checked before anything is replaced: a wrong argument changes nothing.
    for (const std::string& file : chosen) {
        // An empty string marks a screen that was not named.
        if (file.empty()) continue;
        // Declared anew for each file, so that the reason found for one cannot turn up in the
        // message for another.
        std::string why;
        try {
            // readLogo throws for anything that is not a logo, and --force does not lift that. The
            // option only waives the comparison below, which is also skipped while the installed
            // format is unknown. For example, a 640x400x4 logo is refused where 320x400x8 logos
            // are installed.
            const LogoFacts facts = readLogo(files, file, why);
            if (session.formatKnown() && facts.logoWidth != session.installedWidth() &&
                !args.parser.isSet(force))
                return args.failure(file, ErrCode::InvalidPicture,
                                    "a " + facts.format + " logo, but the installed logos are " +
                                        logoFormatName(session.installedWidth()) +
                                        "; --force installs it all the same");
        } catch (const FileError& e) {
            return args.failure(file, e, why);
        }
    }
    // The window would apply the remembered assignments too; here only the named ones, and the
    // folder remembered as the last browsed is that of the last named.
    std::string browsed = session.m().RecentDirectory;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const std::string& file = chosen[static_cast<std::size_t>(slot)];
        // Called for unnamed screens as well, with an empty name, so that no earlier assignment
        // stays in force for them.
        session.assign(slot, file);
        // The last named slot wins, in slot order and not in the order typed: with --shutdown
        // D:\B\y.bmp --start C:\A\x.bmp the folder is that of y.bmp.
        if (!file.empty()) browsed = folderOf(files, file);
    }
    // Failures come back in the report, so several screens can each get their own message. The
    // values returned by args.failure are dropped below; the exit status is taken from
    // report.done().
    const Session::ApplyReport report = session.apply(browsed);
    // The reason for the code is added only where the error carries no cause of its own. The same
    // holds for the settings message.
    for (const InstallFailure& failure : report.failures)
        args.failure(logoTarget(session.m(), failure.slot), failure.error,
                     "the logo of \"" +
                         inEnglish(kSlots[static_cast<std::size_t>(failure.slot)].screenName) +
                         "\" could not be replaced" +
                         (failure.error.cause() ? "" : ": " + reasonFor(failure.code)));
    // Reported apart from the screens, under the path of the settings file, since writing the
    // settings can fail when no logo did.
    if (const auto& notSaved = report.settingsNotSaved)
        args.failure(settingsPath(files), *notSaved,
                     "the settings could not be written" +
                         (notSaved->cause() ? "" : ": " + reasonFor(notSaved->code())));
    return report.done() ? kExitDone : kExitFailed;
}

} // namespace tavirel
