/*
 * Runs a program to its end and picks option or command names out of the help it prints.
 * runProgram gathers exit status, stdout and stderr into one ProgramRun; helpOptions and
 * helpCommands each hand a line pattern to matches, which returns the captured names sorted and
 * without duplicates.
 */
#include "tests/packaging/ProgramRun.h"

#include <QProcess>
#include <QRegularExpression>

namespace tavirel::test {

ProgramRun runProgram(const QString& program, const QStringList& args,
                      const std::map<QString, QString>& env) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const auto& [name, value] : env) {
        if (value.isNull())
            environment.remove(name);
        else
            environment.insert(name, value);
    }
    QProcess p;
    p.setProcessEnvironment(environment);
    p.start(program, args);
    // False also comes back for a program that could not be started, so that case and a run past
    // 60 seconds share the code -1.
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return {-1, {}, "did not start or end: " + program.toStdString()};
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            p.readAllStandardOutput().toStdString(), p.readAllStandardError().toStdString()};
}

namespace {
std::set<std::string> matches(const std::string& text, const QRegularExpression& line) {
    std::set<std::string> found;
    auto it = line.globalMatch(QString::fromStdString(text));
    while (it.hasNext()) {
        const auto m = it.next();
        // An option without a short form leaves group 1 empty, which must not enter the set: "
        // -h, --help" gives two names, "  --drive" one.
        for (int group = 1; group <= m.lastCapturedIndex(); ++group)
            if (!m.captured(group).isEmpty()) found.insert(m.captured(group).toStdString());
    }
    return found;
}
} // namespace

std::set<std::string> helpOptions(const std::string& help) {
    static const QRegularExpression line("^  (?:(-\\w), )?(--[\\w-]+)",
                                         QRegularExpression::MultilineOption);
    return matches(help, line);
}

std::set<std::string> helpCommands(const std::string& help) {
    static const QRegularExpression line("^  tavirel ([a-z][\\w-]*)",
                                         QRegularExpression::MultilineOption);
    return matches(help, line);
}

} // namespace tavirel::test
