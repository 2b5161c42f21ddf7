#pragma once

#include <cstdint>
#include <vector>

namespace tavirel {

// One picture of indexed pixels shown with a colour table per frame: the animation of palette
// cycling. `indices`: width * height bytes, rows from the top. Each palette holds 0xRRGGBB
// colours, 2, 4, ... or 256 of them, the same count in every frame.
struct PaletteAnimation {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> indices;
    std::vector<std::vector<std::uint32_t>> palettes;
    int frameMs = 100;
};

// The animation as the bytes of a GIF89a file that loops for ever, encoded by giflib. A
// failure of the encoder is a FileError (7 out of memory, 51 otherwise).
std::vector<std::uint8_t> encodeAnimatedGif(const PaletteAnimation& animation);

} // namespace tavirel
