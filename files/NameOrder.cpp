/*
 * Sorts a list of names in place, delegating each comparison to the Ascii helper lessIgnoringCase.
 */
#include "files/NameOrder.h"

#include "files/Ascii.h"

#include <algorithm>

namespace tavirel {

void sortIgnoringCase(std::vector<std::string>& names) {
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return lessIgnoringCase(a, b); });
}

} // namespace tavirel
