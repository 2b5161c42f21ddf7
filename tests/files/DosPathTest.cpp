/*
 * Checks how DOS path text becomes an absolute path, how names match wildcards and how a closing
 * backslash is added. The parsing tests pass `currentDir` as a callback, so relative texts resolve
 * against fixed directories, not the host's.
 */
#include "files/DosPath.h"
#include "files/FileError.h"
#include "tests/support/ErrorCode.h"

#include <gtest/gtest.h>

namespace tavirel {
namespace {

using test::codeOf;

// Components without the drive; an empty list is the root, so "D:x" becomes "D:\x".
std::vector<std::string> currentDir(char drive) {
    if (drive == 'C') return {"WINDOWS", "SYSTEM"};
    return {};
}

struct ParseCase {
    const char* text;
    const char* expected;
};

// The default drive is C throughout. "C:..\x" starts from WINDOWS\SYSTEM, drops SYSTEM and gives
// "C:\WINDOWS\x"; a ".." at the root is ignored.
TEST(DosPath, ParsesDriveRootRelativeAndDotComponents) {
    // clang-format off
    const ParseCase cases[] = {
        {"C:\\",                "C:\\"},
        {"c:\\windows\\logow.sys", "C:\\windows\\logow.sys"},
        {"C:\\..\\..",          "C:\\"},
        {"C:\\..\\..\\etc",     "C:\\etc"},
        {"C:\\a\\.\\b\\..\\c",  "C:\\a\\c"},
        {"C:/a//b/",            "C:\\a\\b"},
        {"C:",                  "C:\\WINDOWS\\SYSTEM"},
        {"C:..\\x",             "C:\\WINDOWS\\x"},
        {"Tavirel.ini",         "C:\\WINDOWS\\SYSTEM\\Tavirel.ini"},
        {"\\logo.sys",          "C:\\logo.sys"},
        {"D:x",                 "D:\\x"},
        {"",                    "C:\\WINDOWS\\SYSTEM"},
    };
    // clang-format on
    for (const auto& c : cases)
        EXPECT_EQ(parseDosPath(c.text, 'C', currentDir).text(), c.expected) << c.text;
}

TEST(DosPath, RejectsTextsThatNameNoDrive) {
    // The explicit length 6 keeps the embedded NUL; without it the string would end at "C:\a", a
    // valid path.
    for (const std::string& text :
         std::vector<std::string>{"1:\\x", "?:\\", std::string("C:\\a\0b", 6)}) {
        EXPECT_EQ(codeOf([&] { parseDosPath(text, 'C', currentDir); }), ErrCode::BadFileName)
            << text;
    }
}

TEST(DosPath, WildcardsIgnoreCase) {
    // The pattern must cover the whole name, and `*` may match nothing.
    EXPECT_TRUE(matchesWildcard("*.bmp", "a.BMP"));
    EXPECT_TRUE(matchesWildcard("*.bmp", ".bmp"));
    EXPECT_TRUE(matchesWildcard("logo?.sys", "LOGOW.SYS"));
    EXPECT_TRUE(matchesWildcard("a*b*c", "axxbyyc"));
    EXPECT_FALSE(matchesWildcard("*.bmp", "a.bmp.txt"));
    EXPECT_FALSE(matchesWildcard("*.bmp", "a.bm"));
    EXPECT_FALSE(matchesWildcard("logow.sys", "logos.sys"));
    EXPECT_EQ(withBackslash("C:\\LOGOS"), "C:\\LOGOS\\");
    EXPECT_EQ(withBackslash("C:\\"), "C:\\");
    EXPECT_EQ(withBackslash(""), "\\");
}

} // namespace
} // namespace tavirel
