#pragma once

#include <functional>
#include <string>

class QFont;
class QString;
class QTranslator;

namespace tavirel {

// The languages of the window. Japanese is the source text and needs no translation.
enum class Language { Japanese, English };

// What an environment variable holds; empty when it is not set.
using Environment = std::function<std::string(const char* name)>;
std::string processEnvironment(const char* name);

// The language the user asks for: "--lang en" or "--lang=en" on the command line (the last
// one counts), else the first non-empty of LANGUAGE, LC_ALL, LC_MESSAGES and LANG, as gettext
// looks them up. English when that names English ("en", "en_GB.UTF-8", "en:ja"); anything
// else, "--lang ja" included, is Japanese.
Language chooseLanguage(int argc, const char* const* argv, const Environment& environment);

// Loads the translation of the window into `translator`, from the program's own resources;
// true when there is one to install (never for Japanese).
bool loadTranslation(QTranslator& translator, Language language);

// `japanese` (a text of `context`) in `language`, for what is drawn in a language of its own
// rather than the window's: its translation, or the Japanese where there is none.
QString inLanguage(Language language, const char* context, const char* japanese);

// Loads Qt's own translation of its dialogs (the file chooser, the colour chooser, the
// buttons Qt names itself) into `translator`: true for Japanese, whose qtbase_ja.qm the program
// carries in its resources where the build found it, else takes from Qt's translations
// folder. English is Qt's source text.
bool loadQtTranslation(QTranslator& translator, Language language);

// The language the window speaks now: English while its translation is installed.
Language windowLanguage();

// The window's font for English text: a family whose 0x5C is the backslash of "C:\" (a
// Japanese font draws it as ¥, as a Japanese Windows shows its paths), Arial where the system
// has it, else the first installed of Liberation Sans, Tahoma (Wine's) and DejaVu Sans, at a
// size at which the captions fit; then the Japanese family, for the Japanese names of files
// and folders.
QFont englishFont();
void useEnglishFont();

// Installs the translations for the whole program, ours and Qt's, and for English its font;
// call it once the application exists, after useJapaneseFont, and before the window is made.
void useLanguage(Language language);

} // namespace tavirel
