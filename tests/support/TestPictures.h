#pragma once

#include "bitmap/LogoConverter.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tavirel::test {

// Pictures drawn for the converter's tests and benchmark: smooth gradients, soft edges and a
// little fine texture, as a photo has.
RgbaImage landscapePicture(int width, int height);
RgbaImage portraitPicture(int width, int height);
RgbaImage solidPicture(int width, int height, std::uint32_t rgb, std::uint8_t alpha = 255);

// A logo bitmap read back from its bytes, independently of the program's own readers.
struct DecodedLogo {
    int width = 0, height = 0, bitCount = 0;
    std::int32_t clrImportant = 0;
    std::vector<std::uint32_t> palette; // 0xRRGGBB
    std::vector<std::uint8_t> index;    // rows from the top
    std::uint32_t rgb(int x, int y) const {
        return palette[index[static_cast<std::size_t>(y * width + x)]];
    }
};
DecodedLogo decodeLogo(const std::vector<std::uint8_t>& bytes);

// The largest difference of one colour channel between two 0xRRGGBB colours.
int channelDistance(std::uint32_t a, std::uint32_t b);

// Peak signal-to-noise ratio of the logo's colours against the fitted picture, over rows
// [firstRow, lastRow).
double psnr(const DecodedLogo& logo, const RgbaImage& fitted, int firstRow = 0, int lastRow = -1);

} // namespace tavirel::test
