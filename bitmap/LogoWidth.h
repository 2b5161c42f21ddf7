#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tavirel {

class FileServices;

// The width that decoding the bitmap would give, read from its 54-byte header alone, for a
// whole, uncompressed 4- or 8-bit logo that fits the format of its own width: such a file
// always decodes. Nothing for any other file (it has to be decoded to be sure), and nothing
// when it cannot be read.
std::optional<std::int32_t> logoWidthFromHeader(FileServices& fs, const std::string& path);

} // namespace tavirel
