/*
 * Runs fillIn over a table of patterns with reordered, repeated, missing and marker-like
 * arguments.
 */
#include "files/Wording.h"

#include <gtest/gtest.h>

namespace tavirel::test {
namespace {

// Text put in is not scanned again: "%1 %2" with "%2" and "y" gives "%2 y", where a second pass
// would give "y y". In "%%1" the first % stays as text and the second opens the marker, so "a"
// gives "%a".
TEST(WordingTest, ArgumentsTakeTheirPlacesInOnePass) {
    struct Case {
        const char* pattern;
        std::initializer_list<std::string_view> args;
        const char* expected;
    };
    // clang-format off
    const Case cases[] = {
        {"%1（ErrCode=%2)",  {"しばらくお待ち下さい", "75"}, "しばらくお待ち下さい（ErrCode=75)"},
        {"%2 before %1",     {"a", "b"},                     "b before a"},
        {"%1 and %1",        {"x"},                          "x and x"},
        {"%1",               {"%2"},                         "%2"},        // an argument stays as it is
        {"%1 %2",            {"%2", "y"},                    "%2 y"},
        {"%3 stays",         {"a", "b"},                     "%3 stays"},  // no argument for it
        {"100% sure, %",     {"a"},                          "100% sure, %"},
        {"%0 and %%1",       {"a"},                          "%0 and %a"},
        {"",                 {"a"},                          ""},
    };
    // clang-format on
    for (const Case& k : cases) EXPECT_EQ(fillIn(k.pattern, k.args), k.expected) << k.pattern;
}

} // namespace
} // namespace tavirel::test
