/*
 * Fills the places %1 to %9 of a text in a single pass, so a "%2" inside an inserted value is not
 * replaced again.
 */
#include "core/Wording.h"

#include <vector>

namespace tavirel {

std::string fillIn(std::string_view pattern, std::initializer_list<std::string_view> args) {
    const std::vector<std::string_view> values(args);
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
        // A "%" without a value stays: "%1 %2" with the one value "a" gives "a %2".
        out += pattern[i];
    }
    return out;
}

} // namespace tavirel
