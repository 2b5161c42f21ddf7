#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace tavirel {

// How one kind of "key = value" file is read: Tavirel.ini, TAVLOGO.INI and MSDOS.SYS differ
// only in these. The files themselves are kept line by line as read (bytes, order, case); only
// what they say is taken from this reading.
struct KeyValueSyntax {
    enum class Comments { None, LineStart, Anywhere }; // ";" at the start of a line, or anywhere
    bool sections;                                     // "[Name]" lines open sections
    Comments comments;                                 // what a ";" starts
    const char* blanks;         // trimmed around keys, values and section names
    std::size_t farthestEquals; // an "=" beyond this position makes no entry
};

// clang-format off
//                                              sections  comments                             blanks  farthest "="
inline constexpr KeyValueSyntax kSettingsSyntax{false,    KeyValueSyntax::Comments::None,      " ",    32766};
inline constexpr KeyValueSyntax kNotesSyntax   {false,    KeyValueSyntax::Comments::LineStart, " \t",  std::string::npos};
inline constexpr KeyValueSyntax kMsdosSysSyntax{true,     KeyValueSyntax::Comments::Anywhere,  " \t",  std::string::npos};
// clang-format on

struct KeyValueEntry {
    std::string section; // upper-cased, brackets and all ("[PATHS]"); empty before any
    std::string key;     // trimmed, upper-cased
    std::string value;   // trimmed, as written
    std::size_t line;    // the index of the line it stands in
};

struct KeyValueText {
    std::vector<std::string> sections; // every section heading, upper-cased, in order
    std::vector<KeyValueEntry> entries;

    bool hasSection(const std::string& upperName) const;
};

KeyValueText readKeyValues(const std::vector<std::string>& lines, const KeyValueSyntax& syntax);

// Splits one line at its first "=": the key, trimmed and upper-cased, and the trimmed value
// left in `text`. A line without "=" where the syntax takes one gives the empty key and stays
// as it is.
std::string splitKeyValue(std::string& text, const KeyValueSyntax& syntax);

} // namespace tavirel
