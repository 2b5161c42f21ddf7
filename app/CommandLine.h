#pragma once

#include <string>

namespace tavirel {

class DriveRouter;

// What the command line asks for before the window starts.
struct CommandLineOutcome {
    bool start = true; // false: the program ends at once with `exitCode`
    int exitCode = 0;  // 0 done (--help, --version), 1 a path that cannot be used, 2 bad usage
    std::string out;   // text for standard output
    std::string err;   // text for standard error
};

// Parses the arguments (argv without changes; the first is the program) with Qt's parser:
// --help, --version and --drive LETTER=PATH (repeatable), which maps a drive to a folder or a
// disk image for this run, without touching drives/. Each mapping is checked at once, so a
// path that cannot be used stops the program with a message before any window opens.
CommandLineOutcome handleCommandLine(int argc, char* argv[], DriveRouter& files);

} // namespace tavirel
