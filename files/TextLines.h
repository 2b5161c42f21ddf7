#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tavirel {

// The lines of a text file's contents without their ends: CR LF, LF and CR alone each end a
// line, and a last line without an end still counts.
std::vector<std::string> splitLines(std::string_view text);

// The contents of a text file holding `lines`, each ended by CR LF as DOS writes them.
std::string joinLines(const std::vector<std::string>& lines);

} // namespace tavirel
