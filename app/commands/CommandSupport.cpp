/*
 * Gives the commands what they share: reading arguments, wording errors, and turning paths into
 * the form the file services take. CommandArguments::parse checks the command's options and
 * argument count first and maps drives last, through mapDriveOptions, which changes the
 * DriveRouter it is given. usage and failure print their message and return the exit status, so a
 * command can return their result directly. An error is worded from the FileError's own cause, put
 * into English by inEnglish, or else from reasonFor. offscreenPictureSupport stands apart and
 * prepares Qt for picture work.
 */
#include "app/commands/CommandSupport.h"

#include "files/Ascii.h"
#include "files/DosPath.h"
#include "files/DriveRouter.h"
#include "files/FileError.h"

#include "ui/Language.h"

#include <QDir>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QTranslator>
#include <cstdio>

namespace tavirel {

#ifdef _WIN32
const char* const kDriveOptionHelp = "Use PATH (a FAT disk image) as drive LETTER for this run.";
constexpr const char* kDriveExample = "E=D:\\vm\\win95.img";
#else
const char* const kDriveOptionHelp =
    "Use PATH (a folder or a FAT disk image) as drive LETTER for this run.";
constexpr const char* kDriveExample = "C=/mnt/win95";
#endif

CommandArguments::CommandArguments(const QStringList& arguments, DriveRouter& files,
                                   const QString& synopsis, const QString& description)
    : arguments_(arguments), files_(files), name_(arguments.value(0).toStdString()),
      synopsis_(synopsis), drive_("drive", kDriveOptionHelp, "LETTER=PATH"),
      lang_("lang", "Ignored: the command line speaks English.", "LANG"),
      targetOption_("target",
                    "The drive of the Windows 95 disk to use, where several hold LOGO.SYS.", "X:") {
    parser.setApplicationDescription(description);
    parser.addHelpOption();
    parser.addOption(drive_);
    parser.addOption(targetOption_);
    // The parser stores a copy of each option, so the flag must be set before addOption.
    lang_.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(lang_);
}

// Colon and backslash are each optional, so "e", "E:" and "E:\" all give 'E', while "EF:" gives 0.
// Callers use 0 as the sign of a bad value.
char targetLetter(const QString& value) {
    static const QRegularExpression form("^([A-Za-z]):?\\\\?$");
    const auto match = form.match(value);
    return match.hasMatch() ? upperAscii(match.captured(1).front().toLatin1()) : 0;
}

bool isLanguageName(const QString& value) {
    return value == "ja" || value == "en";
}

// Values are applied one by one, so those before a failing one stay mapped. Only the first "="
// separates, because the letter is a single character: "E=a=b.img" maps E to "a=b.img". A
// malformed value is bad usage; a path the router refuses is a failure with the error number.
std::optional<DriveOptionProblem> mapDriveOptions(DriveRouter& files, const QStringList& values) {
    static const QRegularExpression form("^([A-Za-z])=(.+)$");
    for (const QString& value : values) {
        const auto match = form.match(value);
        if (!match.hasMatch())
            return DriveOptionProblem{
                kExitUsage, "--drive " + value +
                                ": expected a drive letter, \"=\" and a path, as " + kDriveExample};
        try {
            files.mapDrive(upperAscii(match.captured(1).front().toLatin1()),
                           hostPathArgument(match.captured(2)));
        } catch (const FileError& e) {
            // The option names the path already.
            const std::string cause = e.causeAfterPath(inEnglish);
            return DriveOptionProblem{
                kExitFailed,
                "--drive " + value + ": " +
                    QString::fromStdString(cause.empty() ? reasonFor(e.code()) : cause) +
                    " (error " + QString::number(e.code()) + ")"};
        }
    }
    return std::nullopt;
}

int CommandArguments::parse(int leastPositionals, int mostPositionals) {
    // The parser takes the first argument for the program; here it is the command's name.
    if (!parser.parse(QStringList{"tavirel " + arguments_.value(0)} + arguments_.mid(1)))
        return usage(parser.errorText());
    // Help is answered before the other checks, so it works with missing arguments and maps no
    // drive.
    if (parser.isSet("help")) {
        QString text = parser.helpText();
        // The parser names the program "<executable_name>" before an application exists.
        text.replace(QRegularExpression("^Usage: .*$", QRegularExpression::MultilineOption),
                     "Usage: tavirel " + arguments_.value(0) + " " + synopsis_);
        std::fputs(text.toUtf8().constData(), stdout);
        return kExitDone;
    }
    // The value has no effect on the command, but a wrong one is still refused.
    for (const QString& value : parser.values(lang_))
        if (!isLanguageName(value)) return usage("--lang " + value + ": expected ja or en");
    // The last --target wins. handleCommandLine inserts one given before the command's name right
    // after that name, so one the user typed later overrides it.
    for (const QString& value : parser.values(targetOption_)) {
        target_ = targetLetter(value);
        if (target_ == 0)
            return usage("--target " + value + ": expected a drive letter and a colon, as E:");
    }
    // The count is checked before any drive is mapped, so bad usage leaves the router untouched.
    // With too many arguments the last one is named, not the first surplus one.
    const auto count = positionals().size();
    if (count < leastPositionals) return usage("missing arguments");
    if (count > mostPositionals) return usage("unexpected argument " + positionals().back());
    if (const auto problem = mapDriveOptions(files_, parser.values(drive_))) {
        if (problem->exitStatus == kExitUsage) return usage(problem->text);
        std::fprintf(stderr, "tavirel %s: %s\n", name_.c_str(), problem->text.toUtf8().constData());
        return problem->exitStatus;
    }
    return -1;
}

int CommandArguments::usage(const QString& text) const {
    std::fprintf(stderr, "tavirel %s: %s\nUsage: tavirel %s %s (see --help)\n", name_.c_str(),
                 text.toUtf8().constData(), name_.c_str(), synopsis_.toUtf8().constData());
    return kExitUsage;
}

// An empty reason is replaced by the general words for the code, which lets the overload below
// pass on an empty cause.
int CommandArguments::failure(const std::string& file, int code, const std::string& reason) const {
    std::fprintf(stderr, "tavirel %s: %s: %s (error %d)\n", name_.c_str(), file.c_str(),
                 (reason.empty() ? reasonFor(code) : reason).c_str(), code);
    return kExitFailed;
}

int CommandArguments::failure(const std::string& file, const FileError& error,
                              const std::string& reason) const {
    const std::string cause = error.causeText(inEnglish);
    if (reason.empty()) return failure(file, error.code(), cause);
    // With the reason "cannot save" and the cause "disk in use", the line reads "cannot save: disk
    // in use".
    return failure(file, error.code(), cause.empty() ? reason : reason + ": " + cause);
}

std::string inEnglish(const char* japanese) {
    static QTranslator english;
    // The translation is loaded once, on the first call, and asked directly without being
    // installed in the application. If loading fails or a text has no translation, the Japanese
    // text is returned, so a message is not lost.
    static const bool loaded = loadTranslation(english, Language::English);
    const QString text = loaded ? english.translate("core", japanese) : QString();
    return text.isEmpty() ? std::string(japanese) : text.toStdString();
}

std::string englishReason(const FileError& error) {
    const std::string cause = error.causeText(inEnglish);
    return cause.empty() ? reasonFor(error.code()) : cause;
}

std::string reasonFor(int code) {
    switch (code) {
    case ErrCode::Overflow:
        return "a number out of range";
    case ErrCode::OutOfMemory:
        return "out of memory";
    case ErrCode::BadFileName:
        return "not a file name that can be used";
    case ErrCode::FileNotFound:
        return "no such file";
    case ErrCode::DeviceIO:
        return "the disk could not be read or written";
    case ErrCode::FileExists:
        return "the file already exists";
    case ErrCode::DiskFull:
        return "the disk is full";
    case ErrCode::TooManyFiles:
        return "too many files open";
    case ErrCode::DeviceUnavailable:
        return "no such drive";
    case ErrCode::PermissionDenied:
        return "permission denied";
    case ErrCode::DiskNotReady:
        return "the drive is not ready";
    case ErrCode::PathFileAccess:
        return "read-only, or not a regular file";
    case ErrCode::PathNotFound:
        return "no such folder";
    case ErrCode::InvalidPicture:
        return "not a picture that can be read";
    // Codes without words of their own end here, ErrCode::Internal among them; the number that
    // failure prints beside the text tells them apart.
    default:
        return "the file could not be used";
    }
}

// UTF-8 on every system: Qt's local 8-bit text is UTF-8 on Linux, but the ANSI code page on
// Windows, which cannot spell every name.
std::string dosPathArgument(const QString& argument) {
    return argument.toUtf8().toStdString();
}

std::string hostPathArgument(const QString& argument) {
    // On Windows this turns "/" into "\"; elsewhere the path is unchanged.
    return QDir::toNativeSeparators(argument).toUtf8().toStdString();
}

std::string folderOf(FileServices& fs, const std::string& dosPath) {
    // Supplies the folder that a path without a leading backslash starts from. The inner callback
    // can return nothing, because a current directory is already a full path.
    const auto currentDir = [&](char drive) {
        return parseDosPath(fs.CurrentDirectory(drive), drive,
                            [](char) { return std::vector<std::string>{}; })
            .components;
    };
    DosPath path = parseDosPath(dosPath, fs.CurrentDirectory().front(), currentDir);
    // A path with no components has nothing to remove, and pop_back on an empty vector would be
    // undefined.
    if (!path.components.empty()) path.components.pop_back();
    return withBackslash(path.text());
}

namespace {
// Qt's own notes (a missing XDG_RUNTIME_DIR, a font) are no business of a script reading
// stderr: only what would end the program is let through.
void keepQtQuiet(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    // Debug, info and warning messages are dropped. After a fatal one Qt still ends the program
    // itself once this handler returns.
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "tavirel: %s\n", qPrintable(qFormatLogMessage(type, context, text)));
}
} // namespace

std::unique_ptr<QGuiApplication> offscreenPictureSupport() {
    // Installed before the application object, so that notes from its construction are filtered
    // too. It stays in place after the function returns.
    qInstallMessageHandler(keepQtQuiet);
    // The platform named here wins over QT_QPA_PLATFORM and needs no display.
    static char program[] = "tavirel";
    static char platformOption[] = "-platform";
    static char platform[] = "offscreen";
    static char* argv[] = {program, platformOption, platform, nullptr};
    // QGuiApplication keeps a reference to argc and uses argv for as long as it lives, so both are
    // static. They are writable because Qt removes the options it recognises from them.
    static int argc = 3;
    return std::make_unique<QGuiApplication>(argc, argv);
}

} // namespace tavirel
