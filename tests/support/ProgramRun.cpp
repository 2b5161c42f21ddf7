/*
 * Runs a built program as a child process and collects its exit code and output for tests.
 * WorldProgram places the program in a test world and runs it through runProgram with the console
 * environment; the help functions then pick option and command names out of the text it printed.
 */
#include "tests/support/ProgramRun.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace tavirel::test {

ProgramRun runProgram(const QString& program, const QStringList& args,
                      const std::map<QString, QString>& env, int timeoutMs) {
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
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        // Waits for the killed process to end before the QProcess is destroyed.
        p.waitForFinished();
        ADD_FAILURE() << "did not start or end: " << program.toStdString() << " "
                      << args.join(' ').toStdString();
        return {-1, {}, "did not start or end: " + program.toStdString()};
    }
    // After a crash the exit code means nothing, so -1 stands in for it.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            p.readAllStandardOutput().toStdString(), p.readAllStandardError().toStdString()};
}

std::map<QString, QString> consoleEnvironment([[maybe_unused]] const fs::path& built) {
    // Null strings make runProgram remove these variables; empty ones would set them to nothing.
    std::map<QString, QString> env{
        {"QT_QPA_PLATFORM", QString()}, {"DISPLAY", QString()}, {"WAYLAND_DISPLAY", QString()}};
#ifdef _WIN32
    const QString folder = QDir::toNativeSeparators(
        QString::fromStdU16String(fs::absolute(built).parent_path().u16string()));
    env["PATH"] = folder + ";" + qEnvironmentVariable("PATH");
    env["QT_PLUGIN_PATH"] = folder;
    env["QT_QPA_FONTDIR"] = folder + "\\lib\\fonts";
#endif
    return env;
}

WorldProgram::WorldProgram(const TempSystem& world, const fs::path& built, const std::string& name)
    : built_(built), path_(world.program() / name) {
    // A hard link fails across file systems, for one; the error code keeps that from throwing, so
    // the copy can follow.
    std::error_code ec;
    fs::create_hard_link(built, path_, ec);
    if (ec) fs::copy_file(built, path_);
}

ProgramRun WorldProgram::run(const QStringList& args) const {
    // From the path's UTF-8 (or UTF-16), never from the ANSI code page of its narrow form.
    const QString program = QDir::toNativeSeparators(QString::fromStdU16String(path_.u16string()));
    // The environment comes from the build's own path, not the linked one, because the libraries
    // lie beside the original.
    return runProgram(program, args, consoleEnvironment(built_));
}

namespace {
std::set<std::string> matches(const std::string& text, const QRegularExpression& line) {
    std::set<std::string> found;
    auto it = line.globalMatch(QString::fromStdString(text));
    while (it.hasNext()) {
        const auto m = it.next();
        // Group 0 is the whole match and is left out. "  -h, --help" gives both names; "  --drive"
        // leaves the short group empty, so only the long one is added.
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
