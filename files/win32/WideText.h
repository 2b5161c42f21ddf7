#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tavirel {

// The program keeps names as UTF-8 byte strings; Windows takes them as UTF-16 through its wide
// calls, so that a name outside the ANSI code page (テスト under code page 1252) is still a name.

// `utf8` as UTF-16; a text that is not UTF-8 is no file name (52, naming `dos`).
std::wstring toWide(std::string_view utf8, const std::string& dos);
// `wide` as UTF-8; nothing where it is not UTF-16 (a lone surrogate), as no name of ours holds.
std::optional<std::string> toUtf8(std::wstring_view wide);

} // namespace tavirel
