#include "app/DisplayGuard.h"
#include "core/Module1.h"
#include "core/SystemFileServices.h"
#include "ui/Dialogs.h"
#include "ui/Language.h"
#include "ui/Program.h"
#include "ui/frmMAIN.h"

#include <QApplication>
#include <cstdio>
#include <optional>

#ifndef _WIN32
#include "app/CommandLine.h"
#include "app/commands/Commands.h"
#include "core/DriveRouter.h"
#endif

int main(int argc, char* argv[]) {
    const bool ownStyle = tavirel::userChoseStyle(argc, argv);
#ifdef _WIN32
    // Windows has drive letters of its own.
    tavirel::SystemFileServices files;
#else
    // Drive letters come from drives/ and --drive: folders, or disk images.
    tavirel::SystemFileServices host;
    tavirel::DriveRouter files(host);
    const tavirel::CommandLineOutcome command = tavirel::handleCommandLine(argc, argv, files);
    std::fputs(command.out.c_str(), stdout);
    std::fputs(command.err.c_str(), stderr);
    if (!command.start) return command.exitCode;
    // A subcommand runs without the window, and without a display.
    if (!command.command.empty()) return tavirel::runCommand(command.command, files);
#endif
    const tavirel::Language language =
        tavirel::chooseLanguage(argc, argv, tavirel::processEnvironment);
    std::optional<tavirel::DisplayGuard> noDisplay(std::in_place);
    QApplication app(argc, argv);
    noDisplay.reset();
    if (!ownStyle) tavirel::usePeriodLook();
    tavirel::useJapaneseFont();
    tavirel::useLanguage(language);
    tavirel::Module1 module1;
    tavirel::QtDialogs dialogs;
    tavirel::frmMAIN window(files, module1, dialogs);
    dialogs.setParent(&window);
#ifndef _WIN32
    // The Windows 95 disk the window asks for, where it finds none, becomes a drive of the run.
    window.setDiskMapper(
        [&files](char letter, const std::string& hostPath) { files.mapDrive(letter, hostPath); });
#endif
    window.setOnEnd([] { QCoreApplication::exit(0); });
    window.Form_Load();
    if (window.programEnded()) return 0;
    window.show();
    return app.exec();
}
