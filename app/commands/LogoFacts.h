#pragma once

#include "bitmap/BmpHeader.h"

#include <cstdint>
#include <string>

namespace tavirel {

class FileServices;

// What the command line tells of a bitmap file: its header, its length, and which logo format
// it has, if any.
struct LogoFacts {
    BmpHeader header;
    std::uint64_t size = 0;
    std::int16_t logoWidth = 0;   // 320 or 640 when it is a logo of that format, else 0
    std::int16_t paletteSize = 0; // the colours the count may cycle: 256 or 16 for a logo
    std::string format;           // "320x400x8"
};

// "320x400x8" or "640x400x4": the name of the logo format of that width.
std::string logoFormatName(std::int16_t width);

// Reads the header of `file`. A file that is not a bitmap fails with 481.
LogoFacts readLogoFacts(FileServices& fs, const std::string& file);

// The same, for a file that must be a logo of either format (481 otherwise, with `why`).
LogoFacts readLogo(FileServices& fs, const std::string& file, std::string& why);

} // namespace tavirel
