#pragma once

#include "core/Session.h"
#include "core/SessionPort.h"

#include <memory>

namespace tavirel {

class CommandArguments;
class DriveRouter;

// The session a command runs in, opened as the window's start-up opens it: the program's folder
// is the current directory (so Tavirel.ini is the window's own), the settings are read, the
// installation (the drive --target names, else the one with logo.sys, or the Windows folder's)
// and its format are found. Nothing is written until a use case changes something. Where there
// is no Windows 95 disk the command line asks nothing: it says so.
class CommandSession : public Session {
public:
    CommandSession(DriveRouter& files, const CommandArguments& args);

    // For a command that reads or changes the installation: -1 where there is exactly one,
    // else the exit status to end with, after one line on stderr. Several drives holding
    // logo.sys without --target is bad usage (2); no Windows 95 disk is a failure (1), unless
    // the command can do without one (`required` false) and --target named none.
    int needInstallation(bool required = true) const;

private:
    const CommandArguments& args_;
    std::unique_ptr<SessionPort> port_; // what the session tells, on stderr
};

} // namespace tavirel
