// The manual page against the program itself: every option that `tavirel --help` lists heads
// an entry of OPTIONS, every command of its summary has a subsection of COMMANDS whose entries
// are the options that `tavirel COMMAND --help` lists, and the manual describes nothing that
// the program does not have. A new option or command fails here until it is described.
#include "tests/support/ProgramRun.h"
#include "tests/support/TempSystem.h"

#include <QRegularExpression>
#include <gtest/gtest.h>
#include <sstream>

namespace tavirel::test {
namespace {

// The options that head the manual's entries (.TP): those of each section, and those of
// each command's subsection of COMMANDS.
struct ManualEntries {
    std::map<std::string, std::set<std::string>> sections, commands;
};

ManualEntries manualEntries(const std::string& roff) {
    static const QRegularExpression option("(?:^|[\\s\"])(--?[a-z][a-z-]*)");
    ManualEntries entries;
    std::istringstream in(roff);
    std::string line, section, subsection;
    bool tag = false;
    while (std::getline(in, line)) {
        if (line.rfind(".SH ", 0) == 0) {
            section = line.substr(4);
            subsection.clear();
        } else if (line.rfind(".SS ", 0) == 0) {
            subsection = line.substr(4);
            if (section == "COMMANDS") entries.commands[subsection];
        } else if (line == ".TP") {
            tag = true;
            continue;
        } else if (tag) {
            auto& options =
                section == "COMMANDS" ? entries.commands[subsection] : entries.sections[section];
            QString text = QString::fromStdString(line);
            text.replace("\\-", "-");
            auto it = option.globalMatch(text);
            while (it.hasNext()) options.insert(it.next().captured(1).toStdString());
        }
        tag = false;
    }
    return entries;
}

std::string joined(const std::set<std::string>& names) {
    std::string text;
    for (const std::string& n : names) text += (text.empty() ? "" : " ") + n;
    return text;
}

// What `a` has that `b` has not.
std::set<std::string> without(const std::set<std::string>& a, const std::set<std::string>& b) {
    std::set<std::string> rest;
    for (const std::string& n : a)
        if (!b.count(n)) rest.insert(n);
    return rest;
}

class ManualPageTest : public ::testing::Test {
protected:
    ManualPageTest()
        : entries(manualEntries(TempSystem::readText(TAVIREL_MANUAL))),
          help(runProgram(TAVIREL_PROGRAM, {"--help"})) {}

    ManualEntries entries;
    ProgramRun help;
};

TEST_F(ManualPageTest, DescribesEveryOptionOfTheProgram) {
    ASSERT_EQ(help.code, 0) << help.err;
    const std::set<std::string> listed = helpOptions(help.out);
    ASSERT_TRUE(listed.count("--drive")) << help.out; // the help is read as it is printed
    EXPECT_EQ(joined(without(listed, entries.sections["OPTIONS"])), "")
        << "options that --help lists and the manual's OPTIONS do not describe";
    EXPECT_EQ(joined(without(entries.sections["OPTIONS"], listed)), "")
        << "options the manual describes that --help does not list";
}

TEST_F(ManualPageTest, DescribesEveryCommandWithItsOwnOptions) {
    ASSERT_EQ(help.code, 0) << help.err;
    const std::set<std::string> commands = helpCommands(help.out);
    ASSERT_TRUE(commands.count("info")) << help.out;
    std::set<std::string> described;
    for (const auto& [name, options] : entries.commands) described.insert(name);
    EXPECT_EQ(joined(without(commands, described)), "") << "commands without a subsection";
    EXPECT_EQ(joined(without(described, commands)), "") << "subsections of no command";

    // The options every command shares with the program (--help, --drive) are described once,
    // under OPTIONS.
    const std::set<std::string> shared = helpOptions(help.out);
    for (const std::string& command : commands) {
        const ProgramRun own =
            runProgram(TAVIREL_PROGRAM, {QString::fromStdString(command), "--help"});
        ASSERT_EQ(own.code, 0) << command << ": " << own.err;
        const std::set<std::string> listed = without(helpOptions(own.out), shared);
        EXPECT_EQ(joined(without(listed, entries.commands[command])), "")
            << "options of " << command << " that its subsection does not describe";
        EXPECT_EQ(joined(without(entries.commands[command], listed)), "")
            << "options the subsection " << command << " describes that " << command
            << " --help does not list";
    }
}

// As lintian reads it: no warning from man or groff, and the parts a user looks for.
TEST_F(ManualPageTest, RendersWithoutWarningsAndNamesTheFilesAndExitStatuses) {
    const ProgramRun man =
        runProgram("man", {"--warnings", "-E", "UTF-8", "-l", "-Tutf8", "-Z", TAVIREL_MANUAL},
                   {{"LC_ALL", "C.UTF-8"}, {"MANROFFSEQ", ""}, {"MANWIDTH", "80"}});
    EXPECT_EQ(man.code, 0);
    EXPECT_EQ(man.err, "");
    const ProgramRun text =
        runProgram("man", {"-l", TAVIREL_MANUAL},
                   {{"LC_ALL", "C.UTF-8"}, {"MANWIDTH", "80"}, {"MAN_KEEP_FORMATTING", QString()}});
    ASSERT_EQ(text.code, 0) << text.err;
    for (const char* part :
         {"SYNOPSIS", "COMMANDS", "DRIVES", "EXIT STATUS", "FILES", "~/.config/tavirel/", "drives/",
          "Tavirel.ini", "Tavirel " TAVIREL_VERSION})
        EXPECT_NE(text.out.find(part), std::string::npos) << part;
}

} // namespace
} // namespace tavirel::test
