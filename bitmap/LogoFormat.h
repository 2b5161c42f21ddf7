#pragma once

#include "files/Checked.h"

#include <cstdint>

namespace tavirel {

// The two logo formats and how their width, bit count and palette size go together:
// 320 x 400 pixels at 8 bits with 256 colours, 640 x 400 at 4 bits with 16.
namespace LogoFormat {

inline constexpr std::int16_t kHeight = 400;

// The palette size that an installed width asks for; any other width keeps `current`.
constexpr std::int16_t paletteSizeFor(std::int16_t width, std::int16_t current) {
    return width == 320 ? 256 : width == 640 ? 16 : current;
}

// Bits per pixel of the browsed width, in single precision and not rounded: 2560 / width, so
// that a width which does not divide 2560 asks for a bit count no file has.
inline float bitCountFor(std::int16_t width) {
    return 2560.0f / static_cast<float>(width);
}

// The format switch: each figure goes over to the other format by its own formula.
inline std::int16_t otherWidth(std::int16_t width) {
    return toInt16(960 - width);
}
inline std::int16_t otherPaletteSize(std::int16_t paletteSize) {
    return roundToInt16(4096.0f / static_cast<float>(paletteSize));
}

} // namespace LogoFormat
} // namespace tavirel
