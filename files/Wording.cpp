/*
 * Fills numbered placeholders in message patterns; both public overloads turn their arguments into
 * string views for one shared scanner.
 */
#include "files/Wording.h"

#include <vector>

namespace tavirel {

namespace {

// Copies the pattern left to right and never rescans inserted text. One digit is read: "%12" gives
// values[0] followed by "2", while "%0" and a final "%" stay.
std::string fill(std::string_view pattern, const std::vector<std::string_view>& values) {
    std::string out;
    out.reserve(pattern.size());
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] >= '1' &&
            pattern[i + 1] <= '9') {
            const auto n = static_cast<std::size_t>(pattern[i + 1] - '1');
            if (n < values.size()) {
                out += values[n];
                ++i;
                continue;
            }
        }
        out += pattern[i];
    }
    return out;
}

} // namespace

std::string fillIn(std::string_view pattern, std::initializer_list<std::string_view> args) {
    return fill(pattern, std::vector<std::string_view>(args));
}

std::string fillIn(std::string_view pattern, const std::vector<std::string>& args) {
    return fill(pattern, std::vector<std::string_view>(args.begin(), args.end()));
}

} // namespace tavirel
