#pragma once

#include "tests/support/TestPictures.h"

#include <QImage>
#include <QRect>

namespace tavirel::test {

// What the screen shows at output pixel (x, y) for a logo after `step` rotation steps: the
// 6-bit (VGA, the nearest 8-bit level) or 4-bit (PC-98) colour of the rotated entry of the
// pixel the spread puts there.
inline QRgb expectedPixel(const DecodedLogo& logo, int step, QRect picture, int x, int y) {
    const int P = logo.bitCount == 8 ? 256 : 16;
    const int N = logo.clrImportant;
    const auto shown = [&](std::uint32_t rgb) {
        const auto level = [&](std::uint32_t v) {
            return logo.bitCount == 8 ? ((v >> 2) * 255 + 31) / 63 : (v >> 4) * 17;
        };
        return qRgb(static_cast<int>(level(rgb >> 16 & 0xFF)),
                    static_cast<int>(level(rgb >> 8 & 0xFF)), static_cast<int>(level(rgb & 0xFF)));
    };
    if (!picture.contains(x, y)) return shown(logo.palette[0]);
    const int sx = (x - picture.x()) * logo.width / picture.width();
    const int sy = (y - picture.y()) * logo.height / picture.height();
    int index = logo.index[static_cast<std::size_t>(sy * logo.width + sx)];
    if (N > 0 && N < P - 1 && index >= N) index = N + (index - N + step) % (P - N);
    return shown(logo.palette[static_cast<std::size_t>(index)]);
}

// How many pixels of the grab differ from the logo's picture at `step`.
inline int wrongPixels(const QImage& grab, const DecodedLogo& logo, int step, QRect picture) {
    int wrong = 0;
    for (int y = 0; y < grab.height(); ++y)
        for (int x = 0; x < grab.width(); ++x)
            wrong += (grab.pixel(x, y) | 0xFF000000) != expectedPixel(logo, step, picture, x, y);
    return wrong;
}

} // namespace tavirel::test
