// The choice of language from the command line and the environment, and the translation that
// the program carries in its resources.
#include "ui/Language.h"

#include <QCoreApplication>
#include <QTranslator>
#include <gtest/gtest.h>
#include <map>
#include <vector>

namespace tavirel::test {
namespace {

struct Case {
    std::vector<const char*> args; // after the program's name
    std::map<std::string, std::string> environment;
    Language expected;
};

// clang-format off
const Case kCases[] = {
    {{},                                  {},                                               Language::Japanese},
    {{"--lang", "en"},                    {},                                               Language::English},
    {{"--lang=en"},                       {},                                               Language::English},
    {{"--lang", "en_US"},                 {},                                               Language::English},
    {{"--lang", "ja"},                    {{"LANG", "en_GB.UTF-8"}},                        Language::Japanese},
    {{"--lang=ja"},                       {{"LANGUAGE", "en"}},                             Language::Japanese},
    {{"--lang", "fr"},                    {{"LANG", "en_GB.UTF-8"}},                        Language::Japanese},
    {{"--lang", "en", "--lang", "ja"},    {},                                               Language::Japanese},
    {{"--lang", "ja", "--lang=en"},       {},                                               Language::English},
    {{"-style", "windows", "--lang", "en"}, {},                                             Language::English},
    {{"--lang"},                          {{"LANG", "en_US.UTF-8"}},                        Language::English},
    {{"--", "--lang", "en"},              {},                                               Language::Japanese},
    {{"--language", "en"},                {},                                               Language::Japanese},
    {{},                                  {{"LANG", "en_US.UTF-8"}},                        Language::English},
    {{},                                  {{"LANG", "en"}},                                 Language::English},
    {{},                                  {{"LANG", "en@quot"}},                            Language::English},
    {{},                                  {{"LANG", "ja_JP.UTF-8"}},                        Language::Japanese},
    {{},                                  {{"LANG", "C"}},                                  Language::Japanese},
    {{},                                  {{"LANG", "C.UTF-8"}},                            Language::Japanese},
    {{},                                  {{"LANG", "eo.UTF-8"}},                           Language::Japanese},
    {{},                                  {{"LANGUAGE", "en:ja"}, {"LANG", "ja_JP.UTF-8"}}, Language::English},
    {{},                                  {{"LANGUAGE", "ja:en"}, {"LANG", "en_US.UTF-8"}}, Language::Japanese},
    {{},                                  {{"LANGUAGE", ""}, {"LC_ALL", "en_GB.UTF-8"}},    Language::English},
    {{},                                  {{"LC_ALL", "ja_JP.UTF-8"}, {"LC_MESSAGES", "en_US"}, {"LANG", "en"}}, Language::Japanese},
    {{},                                  {{"LC_MESSAGES", "en_US.UTF-8"}, {"LANG", "C"}},  Language::English},
    {{},                                  {{"LC_CTYPE", "en_US.UTF-8"}},                    Language::Japanese},
    {{},                                  {{"LANGUAGE", "de"}, {"LANG", "en_US.UTF-8"}},    Language::Japanese},
};
// clang-format on

TEST(LanguageTest, TheCommandLineElseTheFirstLocaleVariableChooses) {
    for (const Case& k : kCases) {
        std::vector<const char*> argv{"tavirel"};
        argv.insert(argv.end(), k.args.begin(), k.args.end());
        std::string shown;
        for (const char* a : argv) shown += std::string(a) + " ";
        for (const auto& [name, value] : k.environment) shown += name + "=" + value + " ";
        const Environment environment = [&](const char* name) {
            const auto found = k.environment.find(name);
            return found == k.environment.end() ? std::string() : found->second;
        };
        EXPECT_EQ(chooseLanguage(static_cast<int>(argv.size()), argv.data(), environment),
                  k.expected)
            << shown;
    }
}

TEST(LanguageTest, TheEnglishTranslationIsBuiltIntoTheProgram) {
    QTranslator english;
    ASSERT_TRUE(loadTranslation(english, Language::English));
    EXPECT_EQ(english.translate("frmMAIN", "設定"), "Apply");
    EXPECT_EQ(english.translate("core", "設定が完了しました。"), "The logos have been changed.");
    QTranslator japanese;
    EXPECT_FALSE(loadTranslation(japanese, Language::Japanese)); // the source text itself
    EXPECT_TRUE(japanese.isEmpty());
}

} // namespace
} // namespace tavirel::test
