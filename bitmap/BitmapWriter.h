#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tavirel {

// A whole indexed bitmap (4 or 8 bits per pixel), for the sample logos and test fixtures.
struct IndexedBitmap {
    std::int32_t width = 320;
    std::int32_t height = 400; // negative: stored top-down
    std::int16_t bitCount = 8;
    std::int32_t clrImportant = 0;
    // Colours as 0xRRGGBB; written as the file's blue, green, red, reserved. Missing entries
    // up to 2^bitCount are black.
    std::vector<std::uint32_t> colours;
    // Palette index of pixel (x, y), y counted from the top. Default: all 0.
    std::function<std::uint8_t(int x, int y)> pixel;
};

std::vector<std::uint8_t> encodeBitmap(const IndexedBitmap& picture);
// Writes the bitmap to a host path; throws std::runtime_error when it cannot.
void writeBitmapFile(const std::string& hostPath, const IndexedBitmap& picture);

} // namespace tavirel
