#pragma once

#include "files/DriveRouter.h"

#include <QCommandLineParser>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <string>

class QGuiApplication;

namespace tavirel {

class FileError;

// Exit status of every command: done, a failure the user can mend, bad usage.
inline constexpr int kExitDone = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

// A command's own parser. It knows --help and the program's global options (--drive, which
// maps a drive for this run as before the command's name; --target, the Windows 95 disk to use
// where several drives hold LOGO.SYS; and --lang, ja or en, which the command line takes and
// ignores: it speaks English), so these may stand before or after the command's name.
class CommandArguments {
public:
    // `arguments`: the command's name first, then what followed it.
    CommandArguments(const QStringList& arguments, DriveRouter& files, const QString& synopsis,
                     const QString& description);

    QCommandLineParser parser;

    // Parses, then maps the drives named after the command. -1: go on; otherwise the exit
    // status to end with (0 after --help, 2 for bad usage, 1 for a drive that cannot be used).
    int parse(int leastPositionals, int mostPositionals);
    QStringList positionals() const { return parser.positionalArguments(); }
    const std::string& name() const { return name_; }
    // The drive --target names ('E'), or 0.
    char target() const { return target_; }

    // "tavirel NAME: TEXT" and a pointer to --help on stderr; returns kExitUsage.
    int usage(const QString& text) const;
    // "tavirel NAME: FILE: REASON (error N)" on stderr; returns kExitFailed.
    int failure(const std::string& file, int code, const std::string& reason = {}) const;
    // The same for `error`: the reason is its cause where it has one (the disk in use by
    // another program, a broken file), after `reason` where that is given.
    int failure(const std::string& file, const FileError& error,
                const std::string& reason = {}) const;

private:
    QStringList arguments_;
    DriveRouter& files_;
    std::string name_;
    QString synopsis_;
    QCommandLineOption drive_;
    QCommandLineOption lang_;
    QCommandLineOption targetOption_;
    char target_ = 0;
};

// The letter of a --target value ("E:", "e", "E:\"), or 0 where it names no drive.
char targetLetter(const QString& value);

// The languages --lang takes.
bool isLanguageName(const QString& value);

// Why --drive values could not all be mapped: the exit status to end with (bad usage, or a
// drive that cannot be used) and the text to print after the program's name.
struct DriveOptionProblem {
    int exitStatus;
    QString text;
};
// What --drive takes, for the help of the program and of each command: a folder or a disk
// image on Linux, a disk image on Windows (which gives folders their letters itself).
extern const char* const kDriveOptionHelp;
// Maps each --drive LETTER=PATH value for this run, in order, until one fails. The path goes
// to the file services as hostPathArgument makes it.
std::optional<DriveOptionProblem> mapDriveOptions(DriveRouter& files, const QStringList& values);

// What an error number means, in a few English words.
std::string reasonFor(int code);

// A text the core writes in Japanese (marked TAVIREL_TEXT), in English.
std::string inEnglish(const char* japanese);
// The cause of `error` in English, or what its number means where it has none.
std::string englishReason(const FileError& error);

// A DOS path argument as the file services take it: UTF-8, as the program holds every name.
std::string dosPathArgument(const QString& argument);
// A host path argument (--drive's) as the file services take it: UTF-8 as well.
std::string hostPathArgument(const QString& argument);

// The folder that holds the file a DOS path names, in full, ending in "\" ("C:\LOGOS\").
std::string folderOf(FileServices& fs, const std::string& dosPath);

// The application object that decoding and encoding pictures need, on the offscreen
// platform, so no display is ever asked for. One per process; the caller keeps it.
std::unique_ptr<QGuiApplication> offscreenPictureSupport();

} // namespace tavirel
