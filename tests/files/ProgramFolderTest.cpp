#include "files/posix/ProgramFolder.h"

#include <gtest/gtest.h>
#include <map>

namespace tavirel::test {
namespace {

using posix::programFolderFor;

// A program run from its own folder (the build tree, an unpacked copy) keeps its files beside
// it; one installed into a bin folder keeps them in the user's configuration folder.
TEST(ProgramFolderTest, AnInstalledProgramKeepsItsFilesInTheConfigurationFolder) {
    struct Case {
        const char* executableDir;
        std::map<std::string, std::string> env;
        const char* home; // what the user database says
        const char* expected;
    };
    const std::vector<Case> cases{
        {"/work/tavirel/build/app", {{"HOME", "/home/u"}}, "/home/u", "/work/tavirel/build/app"},
        {"/opt/tavirel", {{"XDG_CONFIG_HOME", "/cfg"}}, "/home/u", "/opt/tavirel"},
        {"/home/u/bin-tools", {{"HOME", "/home/u"}}, "/home/u", "/home/u/bin-tools"},
        {"/usr/bin", {{"HOME", "/home/u"}}, "/nobody", "/home/u/.config/tavirel"},
        {"/usr/bin",
         {{"HOME", "/home/u/"}, {"XDG_CONFIG_HOME", "/x/conf/"}},
         "",
         "/x/conf/tavirel"},
        {"/usr/local/bin",
         {{"HOME", "/home/u"}, {"XDG_CONFIG_HOME", ""}},
         "",
         "/home/u/.config/tavirel"},
        // A relative $XDG_CONFIG_HOME is ignored, as the XDG rules say.
        {"/usr/bin",
         {{"HOME", "/home/u"}, {"XDG_CONFIG_HOME", "conf"}},
         "",
         "/home/u/.config/tavirel"},
        {"/tmp/prefix/bin/", {{"XDG_CONFIG_HOME", "/tmp/c"}}, "", "/tmp/c/tavirel"},
        // Without HOME the user database names the home folder.
        {"/home/u/.local/bin", {}, "/home/db", "/home/db/.config/tavirel"},
        {"/usr/bin", {{"HOME", "relative"}}, "/home/db", "/home/db/.config/tavirel"},
        // With no home at all there is nowhere else: the program's own folder.
        {"/usr/bin", {}, "", "/usr/bin"},
    };
    for (const Case& c : cases) {
        const auto env = [&](const char* name) {
            const auto it = c.env.find(name);
            return it == c.env.end() ? std::string() : it->second;
        };
        EXPECT_EQ(programFolderFor(c.executableDir, env, c.home), c.expected) << c.executableDir;
    }
}

} // namespace
} // namespace tavirel::test
