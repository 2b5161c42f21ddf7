#include "app/CommandLine.h"
#include "app/Console.h"
#include "app/DisplayGuard.h"
#include "app/commands/Commands.h"
#include "core/Session.h"
#include "files/DriveRouter.h"
#include "files/SystemFileServices.h"
#include "pictures/DrivePictures.h"
#include "ui/Dialogs.h"
#include "ui/Language.h"
#include "ui/Program.h"
#include "ui/frmMAIN.h"

#include <QApplication>
#include <cstdio>
#include <optional>

int main(int argc, char* argv[]) {
    const bool ownStyle = tavirel::userChoseStyle(argc, argv);
    // Drive letters are the system's own on Windows and come from drives/ on Linux; --drive
    // adds folders (on Linux) and disk images (on both) for the run.
    tavirel::SystemFileServices host;
    tavirel::DriveRouter files(host);
    const tavirel::CommandLineOutcome command =
        tavirel::handleCommandLine(tavirel::programArguments(argc, argv), files);
    {
        // The window itself writes nothing to a console: only a command, or a note before it.
        std::optional<tavirel::CommandConsole> console;
        if (!command.start || !command.command.isEmpty() || !command.out.empty() ||
            !command.err.empty())
            console.emplace();
        std::fputs(command.out.c_str(), stdout);
        std::fputs(command.err.c_str(), stderr);
        if (!command.start) return command.exitCode;
        // A subcommand runs without the window, and without a display.
        if (!command.command.isEmpty()) return tavirel::runCommand(command.command, files);
    }
    const tavirel::Language language =
        tavirel::chooseLanguage(argc, argv, tavirel::processEnvironment);
    std::optional<tavirel::DisplayGuard> noDisplay(std::in_place);
    QApplication app(argc, argv);
    noDisplay.reset();
    if (!ownStyle) tavirel::usePeriodLook();
    tavirel::useJapaneseFont();
    tavirel::useLanguage(language);
    tavirel::Session session(files, tavirel::decodedWidth(files));
    tavirel::QtDialogs dialogs;
    tavirel::frmMAIN window(session, dialogs);
    dialogs.setParent(&window);
    // The Windows 95 disk the window asks for, where it finds none, becomes a drive of the run
    // (on Windows a disk image: a folder is given a letter by Windows itself, with subst), and
    // so does the one chosen at an earlier start.
    window.setDiskMapper(
        [&files](char letter, const std::string& hostPath) { files.mapDrive(letter, hostPath); },
        files.mapsFolders());
    window.setOnEnd([] { QCoreApplication::exit(0); });
    window.Form_Load();
    if (window.programEnded()) return 0;
    window.show();
    window.openPictures(command.pictures);
    return app.exec();
}
