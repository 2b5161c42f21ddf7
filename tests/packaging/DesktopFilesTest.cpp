// The desktop entry and the AppStream metainfo, as the desktop's menu and a software centre
// read them: each passes its own validator without a complaint, and they name each other.
#include "core/AppInfo.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TempSystem.h"

#include <gtest/gtest.h>

namespace tavirel::test {
namespace {

const std::string kDesktopEntry = TAVIREL_SOURCE_DIR "/packaging/tavirel.desktop";
const std::string kMetainfo = TAVIREL_METAINFO;

bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(DesktopFilesTest, TheDesktopEntryPassesDesktopFileValidate) {
    const ProgramRun check =
        runProgram("desktop-file-validate", {QString::fromStdString(kDesktopEntry)});
    EXPECT_EQ(check.code, 0) << check.out << check.err;
    // Not even a hint.
    EXPECT_EQ(check.out + check.err, "");
    const std::string entry = TempSystem::readText(kDesktopEntry);
    for (const char* line : {"\nName=Tavirel\n", "\nName[ja]=", "\nGenericName[ja]=",
                             "\nComment[ja]=", "\nExec=tavirel %F\n", "\nIcon=tavirel\n",
                             "image/png;", "image/jpeg;", "image/gif;", "image/bmp;"})
        EXPECT_TRUE(has(entry, line)) << line;
}

TEST(DesktopFilesTest, TheMetainfoPassesAppstreamcliValidate) {
    const ProgramRun check = runProgram(
        "appstreamcli", {"validate", "--no-net", "--pedantic", QString::fromStdString(kMetainfo)});
    EXPECT_EQ(check.code, 0) << check.out << check.err;
    // Neither errors nor warnings, nor the pedantic notes.
    for (const char* level : {"E:", "W:", "I:", "P:"})
        EXPECT_FALSE(has(check.out, level)) << check.out;
    const std::string metainfo = TempSystem::readText(kMetainfo);
    EXPECT_TRUE(has(metainfo, "<launchable type=\"desktop-id\">tavirel.desktop</launchable>"));
    EXPECT_TRUE(has(metainfo, "<binary>tavirel</binary>"));
    EXPECT_TRUE(has(metainfo, std::string("<release version=\"") + kAppVersion + "\""));
}

} // namespace
} // namespace tavirel::test
