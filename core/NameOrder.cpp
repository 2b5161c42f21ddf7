/*
 * Sorts names in place by their bytes, with only A to Z folded to lower case.
 */
#include "core/NameOrder.h"

#include <algorithm>

namespace tavirel {

void sortIgnoringCase(std::vector<std::string>& names) {
    const auto lower = [](char c) {
        // Unsigned, so that bytes above 127 sort after ASCII instead of before it as negatives.
        const auto byte = static_cast<unsigned char>(c);
        return byte >= 'A' && byte <= 'Z' ? byte + 32 : byte;
    };
    std::sort(names.begin(), names.end(), [&](const std::string& a, const std::string& b) {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                            [&](char x, char y) { return lower(x) < lower(y); });
    });
}

} // namespace tavirel
