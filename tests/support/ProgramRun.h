#pragma once

#include "tests/support/TempSystem.h"

#include <QStringList>
#include <map>
#include <set>
#include <string>

namespace tavirel::test {

struct ProgramRun {
    int code; // the exit status, or -1 for a program that did not start or end, or crashed
    std::string out, err;
};

// Runs `program` with `args` in this process's environment, where each entry of `env`
// replaces a variable (or removes it, for a null QString). A program that does not end within
// `timeoutMs` is killed, and the test fails.
ProgramRun runProgram(const QString& program, const QStringList& args,
                      const std::map<QString, QString>& env = {}, int timeoutMs = 120000);

// The environment of a console: no display and no QT_QPA_PLATFORM, which the commands must
// need neither of. On Windows also the DLLs, Qt's plugins and the carried font of the folder
// the build made `built` in, which a copy of it elsewhere does not have beside it.
std::map<QString, QString> consoleEnvironment(const fs::path& built);

// The built program in the program folder of a test world (a hard link, else a copy), so that
// its drives/ table and its Tavirel.ini are the world's; run there as a console runs it.
class WorldProgram {
public:
#ifdef _WIN32
    static constexpr const char* kName = "tavirelc.exe";
#else
    static constexpr const char* kName = "tavirel";
#endif
    WorldProgram(const TempSystem& world, const fs::path& built, const std::string& name = kName);

    const fs::path& path() const {
        return path_;
    }
    ProgramRun run(const QStringList& args) const;

private:
    fs::path built_, path_;
};

// What the program's help lists: each option (long and short) on a line of its own, as
// "  -h, --help  ..." or "  --drive <LETTER=PATH>  ..." (lines that carry on a description
// are indented further), and each command of the summary ("  tavirel NAME ...").
std::set<std::string> helpOptions(const std::string& help);
std::set<std::string> helpCommands(const std::string& help);

} // namespace tavirel::test
