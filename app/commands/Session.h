#pragma once

#include "app/commands/HeadlessWindow.h"
#include "core/FormState.h"
#include "core/Installation.h"
#include "core/Module1.h"

namespace tavirel {

class CommandArguments;
class FileServices;

// The program's state after the window's start-up, without a window: the program directory
// is the current directory (so Tavirel.ini is the window's own), the settings are read, the
// installation (the drive `target` names, else the one with logo.sys, or the Windows folder's)
// and its format are found. Nothing is written.
struct Session {
    Session(FileServices& files, char target);

    // For a command that reads or changes the installation: -1 where there is exactly one,
    // else the exit status to end with, after one line on stderr. Several drives holding
    // logo.sys without --target is bad usage (2); no Windows 95 disk is a failure (1), unless
    // the command can do without one (`required` false) and --target named none.
    int needInstallation(const CommandArguments& args, bool required = true) const;

    FileServices& fs;
    char target;
    std::string rememberedWindowsDirectory; // the settings' or the system's, before the search
    Installation installation;
    bool formatKnown = false; // a wait or shutdown logo gave the installed format
    Module1 m;
    FormState form;
    HeadlessWindow window;
};

} // namespace tavirel
