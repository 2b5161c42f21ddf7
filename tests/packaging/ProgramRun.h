#pragma once

#include <QStringList>
#include <map>
#include <set>
#include <string>

namespace tavirel::test {

struct ProgramRun {
    int code; // the exit status, or -1 for a program that did not start or end
    std::string out, err;
};

// Runs `program` with `args` in this process's environment, where each entry of `env`
// replaces a variable (or removes it, for a null QString).
ProgramRun runProgram(const QString& program, const QStringList& args,
                      const std::map<QString, QString>& env = {});

// What the program's help lists: each option (long and short) on a line of its own, as
// "  -h, --help  ..." or "  --drive <LETTER=PATH>  ..." (lines that carry on a description
// are indented further), and each command of the summary ("  tavirel NAME ...").
std::set<std::string> helpOptions(const std::string& help);
std::set<std::string> helpCommands(const std::string& help);

} // namespace tavirel::test
