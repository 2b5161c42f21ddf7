#pragma once

#include <string>
#include <vector>

namespace tavirel {

// Sorts names as a directory list box shows them: by their bytes, ASCII letters ignoring case.
void sortIgnoringCase(std::vector<std::string>& names);

} // namespace tavirel
