#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

// The texts the core composes for the user are written in Japanese, the program's own
// language, and marked TAVIREL_TEXT("core", text). The mark changes nothing here; the
// translation tools read it as QT_TRANSLATE_NOOP (ui/CMakeLists.txt says so to lupdate), and
// each face gives a text in its user's language through a Translate.
#define TAVIREL_TEXT(context, text) text

namespace tavirel {

// A composed text in the language of the face that shows it: the window's, or the command
// line's English. Given the Japanese text as written, it returns it translated (or as it is).
using Translate = std::function<std::string(const char*)>;

// Puts args[0] in place of %1, args[1] of %2 and so on (up to %9), in one pass: an argument
// that itself holds "%2" (a file name may) stays as it is. A number without an argument stays.
std::string fillIn(std::string_view pattern, std::initializer_list<std::string_view> args);
std::string fillIn(std::string_view pattern, const std::vector<std::string>& args);

} // namespace tavirel
