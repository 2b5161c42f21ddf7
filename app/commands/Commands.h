#pragma once

#include <QStringList>
#include <string>
#include <vector>

namespace tavirel {

class DriveRouter;

// The subcommands of the program: `tavirel NAME ...` runs one instead of the window. Each
// takes its name and what followed it, parses its own options and returns the exit status:
// 0 done, 1 a failure the user can mend (one line on stderr), 2 bad usage.
int runInfo(const QStringList& arguments, DriveRouter& files);
int runSetCount(const QStringList& arguments, DriveRouter& files);
int runInstall(const QStringList& arguments, DriveRouter& files);
int runConvert(const QStringList& arguments, DriveRouter& files);
int runRestore(const QStringList& arguments, DriveRouter& files);
int runFrames(const QStringList& arguments, DriveRouter& files);
int runSimulate(const QStringList& arguments, DriveRouter& files);

// Whether `name` is a subcommand.
bool isCommandName(const std::string& name);
// The list of subcommands for the program's --help.
std::string commandSummary();
// Runs the subcommand `arguments[0]` with the rest; the arguments as the command line gave them.
int runCommand(const QStringList& arguments, DriveRouter& files);

} // namespace tavirel
