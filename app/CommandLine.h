#pragma once

#include <QStringList>
#include <string>

namespace tavirel {

class DriveRouter;

// What the command line asks for before the window starts.
struct CommandLineOutcome {
    bool start = true; // false: the program ends at once with `exitCode`
    int exitCode = 0;  // 0 done (--help, --version), 1 a path that cannot be used, 2 bad usage
    std::string out;   // text for standard output
    std::string err;   // text for standard error
    // A subcommand to run instead of the window: its name, then the arguments that followed
    // it, as given. Empty: the window starts.
    QStringList command;
    // Pictures for the window to open in its converter, as absolute host paths.
    QStringList pictures;
};

// The program's arguments, the program first: on Windows as the system holds them, in UTF-16
// (the narrow argv has only what the ANSI code page can spell), elsewhere argv as it is.
QStringList programArguments(int argc, char* argv[]);

// Parses the arguments (as given; the first is the program) with Qt's parser:
// --help, --version, --lang ja|en, and --drive LETTER=PATH (repeatable), which maps a drive to
// a folder or a disk image for this run, without touching drives/. Each mapping is checked at
// once, so a path that cannot be used stops the program with a message before any window
// opens. Bad usage is one line on stderr and status 2. A first argument that names a
// subcommand (app/commands/Commands.h) ends the parsing: it and what follows go to the
// subcommand, whose own parser takes --drive and --target there too; a --target before it is
// handed on to it. The window takes no --target. Among pictures for the window, options may
// stand anywhere.
CommandLineOutcome handleCommandLine(const QStringList& arguments, DriveRouter& files);
// The same for argv, as the C library gives it.
CommandLineOutcome handleCommandLine(int argc, char* argv[], DriveRouter& files);

} // namespace tavirel
