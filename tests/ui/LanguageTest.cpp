// The choice of language from the command line and the environment, and the translation that
// the program carries in its resources.
#include "ui/Language.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QCoreApplication>
#include <QFileDialog>
#include <QLabel>
#include <QTranslator>
#include <gtest/gtest.h>
#include <map>
#include <vector>

namespace tavirel::test {
namespace {

// A row is one start of the program. Variables missing from the map read as empty, so unset and
// empty are the same case here.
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
    // The rows fix the precedence. The last --lang with a value wins, and a name such as fr gives
    // Japanese without asking the environment. A trailing --lang without a value, or one after
    // "--", does not count, and the environment decides. There the first non-empty variable of
    // LANGUAGE, LC_ALL, LC_MESSAGES and LANG decides alone: LANGUAGE=de gives Japanese although
    // LANG is English. LC_CTYPE has no say.
    for (const Case& k : kCases) {
        // The arguments follow the program's name as in main. No null pointer ends this array, so
        // the count passed below is what bounds the reading.
        std::vector<const char*> argv{"tavirel"};
        argv.insert(argv.end(), k.args.begin(), k.args.end());
        // The rows have no names, so a failed check prints the command line and variables it ran
        // with.
        std::string shown;
        for (const char* a : argv) shown += std::string(a) + " ";
        for (const auto& [name, value] : k.environment) shown += name + "=" + value + " ";
        // Stands in for the real environment, so the locale of the machine that runs the tests
        // cannot change a result.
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
    // Asserted, because without a loaded translation the lookups below would only return empty
    // strings.
    ASSERT_TRUE(loadTranslation(english, Language::English));
    // A text is looked up by its context and its Japanese source together, so changing either in
    // the program without the translation file loses the entry.
    EXPECT_EQ(english.translate("frmMAIN", "設定"), "Apply");
    EXPECT_EQ(english.translate("core", "設定が完了しました。"), "The logos have been changed.");
    QTranslator japanese;
    EXPECT_FALSE(loadTranslation(japanese, Language::Japanese)); // the source text itself
    // Nothing may be left in the translator, since an entry in it would replace the source text.
    EXPECT_TRUE(japanese.isEmpty());
}

// Whether a control under `root` shows `text` as its caption.
bool showsCaption(QWidget* root, const QString& text) {
    // The search goes through all levels below `root` but leaves out `root` itself, and a hidden
    // control counts too.
    for (QWidget* w : root->findChildren<QWidget*>()) {
        // text() keeps the mnemonic mark, so the wanted caption must carry it as well, as in
        // "ファイル名(&N):".
        if (auto* label = qobject_cast<QLabel*>(w); label && label->text() == text) return true;
        if (auto* button = qobject_cast<QAbstractButton*>(w); button && button->text() == text)
            return true;
    }
    return false;
}

// Qt's own dialogs are Japanese in the Japanese window: useLanguage installs Qt's translation
// beside ours, and a real colour chooser and file chooser made after it show its texts.
TEST(LanguageTest, QtsOwnDialogsSpeakJapaneseInTheJapaneseWindow) {
    // Loaded but not installed, so this part checks the translation file alone and leaves the
    // application as it was.
    QTranslator qt;
    ASSERT_TRUE(loadQtTranslation(qt, Language::Japanese));
    EXPECT_EQ(qt.translate("QColorDialog", "Select Color"), "色を選択");
    QTranslator none;
    EXPECT_FALSE(loadQtTranslation(none, Language::English)); // Qt's source text

    // Taken before useLanguage, so that the loop at the end can tell the translators it added from
    // those that were there. The checks in between are EXPECTs: a failed one does not return early
    // and the clean-up still runs.
    const QList<QTranslator*> before = qApp->findChildren<QTranslator*>();
    useLanguage(Language::Japanese);
    QColorDialog colours;
    QFileDialog files;
    // A native dialog would be drawn by the platform and have no Qt child widgets for showsCaption
    // to search.
    files.setOption(QFileDialog::DontUseNativeDialog);
    // show() returns at once, where exec() would wait for an answer that nobody gives here.
    colours.show();
    files.show();
    EXPECT_EQ(colours.windowTitle().toStdString(), "色を選択");
    EXPECT_TRUE(showsCaption(&colours, "カスタムカラーに追加(&A)"));
    EXPECT_TRUE(showsCaption(&colours, "キャンセル"));
    EXPECT_TRUE(showsCaption(&files, "ファイル名(&N):"));
    EXPECT_TRUE(showsCaption(&files, "ファイルの種類:"));
    // save() makes no folders, so the screenshot folder must exist before the test runs.
    EXPECT_TRUE(
        colours.grab().save(QStringLiteral(TAVIREL_SCREENSHOT_DIR) + "/colour-chooser-ja.png"));
    // The other tests of this program run without them.
    for (QTranslator* installed : qApp->findChildren<QTranslator*>())
        if (!before.contains(installed)) {
            // Taken out of the application's lookup before it is deleted. findChildren returned a
            // list of its own, so deleting a child does not disturb the loop.
            QCoreApplication::removeTranslator(installed);
            delete installed;
        }
}

} // namespace
} // namespace tavirel::test
