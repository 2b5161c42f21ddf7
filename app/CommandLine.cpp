#include "app/CommandLine.h"

#include "app/commands/CommandSupport.h"
#include "app/commands/Commands.h"
#include "files/DriveRouter.h"
#include "files/FileError.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>

#ifdef _WIN32
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>
#endif

namespace tavirel {

QStringList programArguments(int argc, char* argv[]) {
    QStringList arguments;
#ifdef _WIN32
    int count = 0;
    if (wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count)) {
        for (int i = 0; i < count; ++i) arguments << QString::fromWCharArray(wide[i]);
        ::LocalFree(wide);
        return arguments;
    }
#endif
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

CommandLineOutcome handleCommandLine(int argc, char* argv[], DriveRouter& files) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    return handleCommandLine(arguments, files);
}

CommandLineOutcome handleCommandLine(const QStringList& arguments, DriveRouter& files) {
    CommandLineOutcome outcome;
    QCoreApplication::setApplicationName("tavirel");
    QCoreApplication::setApplicationVersion(TAVIREL_VERSION);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QString::fromStdString("Replaces the Windows 95 start, wait and shutdown logos. Without "
                               "a command the window starts; a command runs without it:\n" +
                               commandSummary() +
                               "Each command has its own --help. Picture files given instead "
                               "of a command open in the window's converter, one after another."));
    parser.addPositionalArgument("command",
                                 "One of the commands above, with its arguments; or pictures.",
                                 "[command ... | PICTURE...]");
    // Everything after the command's name is the command's own.
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption drive("drive", kDriveOptionHelp, "LETTER=PATH");
    parser.addOption(drive);
    const QCommandLineOption lang("lang", "The window's language: ja (the default) or en.", "LANG");
    parser.addOption(lang);
    const QCommandLineOption target(
        "target",
        "For a command: the drive of the Windows 95 disk to use, where several hold "
        "LOGO.SYS.",
        "X:");
    parser.addOption(target);
    // Qt's own options ("-platform offscreen", "-style fusion") are left to the application
    // object, which takes them from the same arguments later; here they are only let through.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    for (const char* name : {"platform", "platformpluginpath", "platformtheme", "plugin", "style",
                             "stylesheet", "geometry", "qwindowgeometry", "qwindowtitle",
                             "qwindowicon", "display", "session", "title", "qmljsdebugger"}) {
        QCommandLineOption qt(name, "", "value");
        qt.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(qt);
    }
    for (const char* name : {"reverse", "widgetcount", "nograb", "dograb", "sync"}) {
        QCommandLineOption qt(name);
        qt.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(qt);
    }
    const auto stop = [&](int code, QString text, bool toErr = true) {
        outcome.start = false;
        outcome.exitCode = code;
        // The parser runs before the application object exists, so it cannot name the program.
        text.replace("<executable_name>", "tavirel");
        (toErr ? outcome.err : outcome.out) = text.toStdString();
        return outcome;
    };
    // Bad usage is one line, with where to read more.
    const auto usage = [&](const QString& text) {
        return stop(2, "tavirel: " + text + " (see tavirel --help)\n");
    };
    if (!parser.parse(arguments)) return usage(parser.errorText());
    if (parser.isSet(help) || parser.isSet("help-all")) return stop(0, parser.helpText(), false);
    if (parser.isSet(version)) return stop(0, "tavirel " TAVIREL_VERSION "\n", false);
    QStringList positionals = parser.positionalArguments();
    const bool isCommand =
        !positionals.isEmpty() && isCommandName(positionals.front().toStdString());
    // What is not a command is pictures for the window (a file manager's "Open with"): each
    // must be a file there is. Options may stand anywhere among them ("tavirel PICTURE
    // --drive E=..."), so the arguments are read again with options after pictures.
    if (!isCommand && !positionals.isEmpty()) {
        parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
        if (!parser.parse(arguments)) return usage(parser.errorText());
        positionals = parser.positionalArguments();
    }
    if (!isCommand) {
        for (const QString& argument : positionals) {
            const QFileInfo file(argument);
            if (!file.isFile())
                return usage("unexpected argument " + argument +
                             ": not a command or an existing file");
            outcome.pictures << file.absoluteFilePath();
        }
        // Help asked for among pictures, once they are known to be pictures.
        if (parser.isSet(help) || parser.isSet("help-all"))
            return stop(0, parser.helpText(), false);
        if (parser.isSet(version)) return stop(0, "tavirel " TAVIREL_VERSION "\n", false);
    }
    for (const QString& value : parser.values(lang))
        if (!isLanguageName(value)) return usage("--lang " + value + ": expected ja or en");
    for (const QString& value : parser.values(target)) {
        if (!isCommand)
            return usage("--target is for the commands; the window changes the highest drive "
                         "that holds LOGO.SYS");
        if (targetLetter(value) == 0)
            return usage("--target " + value + ": expected a drive letter and a colon, as E:");
    }

    if (const auto problem = mapDriveOptions(files, parser.values(drive))) {
        if (problem->exitStatus == kExitUsage) return usage(problem->text);
        return stop(problem->exitStatus, "tavirel: " + problem->text + "\n");
    }
    if (isCommand) outcome.command = positionals;
    // A --target before the command's name is the command's, as if it stood after it.
    for (const QString& value : parser.values(target)) {
        outcome.command.insert(1, "--target");
        outcome.command.insert(2, value);
    }
    // The program starts anyway: a drive that cannot be used is shown as not ready.
    for (const std::string& problem : files.unusableImages(inEnglish))
        outcome.err += "tavirel: drive " + problem + "\n";
    return outcome;
}

} // namespace tavirel
