/*
 * Reads "key = value" lines into entries under the rules of a KeyValueSyntax. For each line,
 * readKeyValues drops comments, then takes section headings, then lets splitKeyValue divide what
 * is left, so the order of these steps decides what a line means.
 */
#include "core/KeyValueText.h"

#include "files/Ascii.h"

#include <algorithm>

namespace tavirel {

namespace {

std::string trimmed(const std::string& text, const char* blanks) {
    const auto first = text.find_first_not_of(blanks);
    // Without this exit, text made only of blanks would reach substr with npos as its start, which
    // throws.
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

} // namespace

bool KeyValueText::hasSection(const std::string& upperName) const {
    return std::find(sections.begin(), sections.end(), upperName) != sections.end();
}

std::string splitKeyValue(std::string& text, const KeyValueSyntax& syntax) {
    const auto equals = text.find('=');
    if (equals == std::string::npos || equals > syntax.farthestEquals) return {};
    std::string key = upperAscii(trimmed(text.substr(0, equals), syntax.blanks));
    text = trimmed(text.substr(equals + 1), syntax.blanks);
    return key;
}

KeyValueText readKeyValues(const std::vector<std::string>& lines, const KeyValueSyntax& syntax) {
    KeyValueText out;
    std::string section;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string text = lines[i];
        // Without a ";" find gives npos and substr keeps the whole line.
        if (syntax.comments == KeyValueSyntax::Comments::Anywhere)
            text = text.substr(0, text.find(';'));
        else if (syntax.comments == KeyValueSyntax::Comments::LineStart && text.starts_with(';'))
            continue;
        if (syntax.sections) {
            const std::string heading = trimmed(text, syntax.blanks);
            if (heading.starts_with('[')) {
                section = upperAscii(heading);
                out.sections.push_back(section);
                continue;
            }
        }
        const auto equals = text.find('=');
        // Tested before splitting, because an empty key alone is ambiguous: "=x" also gives one,
        // yet it is kept as an entry.
        if (equals == std::string::npos || equals > syntax.farthestEquals) continue;
        std::string key = splitKeyValue(text, syntax);
        out.entries.push_back({section, std::move(key), std::move(text), i});
    }
    return out;
}

} // namespace tavirel
