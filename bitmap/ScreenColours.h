#pragma once

#include "bitmap/LogoPicture.h"

#include <cstdint>
#include <vector>

namespace tavirel {

// What the colour hardware makes of one channel value of the colour table, as an 8-bit level:
// VGA keeps its top 6 bits and shows the nearest level, round((v >> 2) * 255 / 63); the PC-98
// its top 4 bits, (v >> 4) * 17.
std::uint8_t displayedLevel(ScreenHardware hardware, std::uint8_t value);

// The colour the screen shows for a colour table entry (blue, green, red, 0 as the file
// stores it), as 0xRRGGBB.
std::uint32_t displayedColour(ScreenHardware hardware, std::uint32_t entry);

// The displayed colours of the logo's table after `step` rotation steps, paletteSize of them.
std::vector<std::uint32_t> displayedColours(const LogoPicture& logo, std::int64_t step);

// The border around the picture (the overscan) takes the colour of entry 0, which never
// rotates: the count of a cycling logo is at least 1.
std::uint32_t borderColour(const LogoPicture& logo);

} // namespace tavirel
