/*
 * Maps the first command-line argument to the function that runs it. One constant table holds each
 * name, its option synopsis and its function pointer; the name test, the help text and the
 * dispatch all walk that table, so a new entry reaches all three at once. Dispatch also keeps disk
 * images held for as long as the command runs.
 */
#include "app/commands/Commands.h"

#include "files/DriveRouter.h"

#include <array>
#include <string_view>

namespace tavirel {

namespace {
struct Command {
    std::string_view name;
    std::string_view synopsis;
    int (*run)(const QStringList&, DriveRouter&);
};

// clang-format off
constexpr std::array kCommands{
    Command{"info",      "FILE... [--json]",                                 runInfo},
    Command{"set-count", "FILE N | FILE --off [--force]",                    runSetCount},
    Command{"install",   "[--start F] [--wait F] [--shutdown F]",            runInstall},
    Command{"convert",   "PICTURE OUT.bmp [--format 320|640] [--band K] [--fit fill|letterbox] [--force]", runConvert},
    Command{"restore",   "--start|--wait|--shutdown|--all [--windows-default]", runRestore},
    Command{"frames",    "FILE [--out DIR] [--gif OUT.gif] [--force]",       runFrames},
    Command{"simulate",  "FILE [--screen start|wait|shutdown] [--seconds S] [--size WxH] --gif OUT.gif", runSimulate},
};
// clang-format on
} // namespace

bool isCommandName(const std::string& name) {
    for (const Command& c : kCommands)
        if (c.name == name) return true;
    return false;
}

std::string commandSummary() {
    std::string text;
    for (const Command& c : kCommands)
        text += "  tavirel " + std::string(c.name) + " " + std::string(c.synopsis) + "\n";
    return text;
}

int runCommand(const QStringList& arguments, DriveRouter& files) {
    // Has to be a named local: it then lives until c.run has returned, where a temporary would be
    // gone before the loop starts.
    const DriveRouter::HeldImages held(files); // each image opened and locked once a command
    for (const Command& c : kCommands)
        if (!arguments.isEmpty() && arguments.front() == QLatin1StringView(c.name))
            return c.run(arguments, files);
    // Reached with an empty list or an unknown name, and gives the status for bad usage.
    return 2;
}

} // namespace tavirel
