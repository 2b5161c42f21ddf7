#include "bitmap/ScreenShape.h"

#include <algorithm>
#include <cstring>

namespace tavirel {

ScreenRect displayRect(int width, int height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    ScreenRect r;
    // Compare in 64 bits: 4 * height may pass an int for absurd outputs.
    if (std::int64_t{width} * 3 <= std::int64_t{height} * 4) {
        r.width = width;
        r.height = static_cast<int>(std::int64_t{width} * 3 / 4);
    } else {
        r.height = height;
        r.width = static_cast<int>(std::int64_t{height} * 4 / 3);
    }
    r.x = (width - r.width) / 2;
    r.y = (height - r.height) / 2;
    return r;
}

std::vector<int> pixelEdges(int source, int target) {
    std::vector<int> edges(static_cast<std::size_t>(std::max(source, 0)) + 1, 0);
    if (source <= 0) return edges;
    // The first target pixel t with t * source / target >= i: ceil(i * target / source).
    for (int i = 0; i <= source; ++i)
        edges[static_cast<std::size_t>(i)] =
            static_cast<int>((std::int64_t{i} * target + source - 1) / source);
    return edges;
}

void spreadIndices(const std::uint8_t* source, int sw, int sh, std::uint8_t* target, int tw, int th,
                   int stride) {
    if (sw <= 0 || sh <= 0 || tw <= 0 || th <= 0) return;
    std::vector<int> column(static_cast<std::size_t>(tw));
    for (int x = 0; x < tw; ++x) column[static_cast<std::size_t>(x)] = sourcePixel(x, sw, tw);
    int made = -1; // the source row that the previous target row shows
    for (int y = 0; y < th; ++y) {
        std::uint8_t* out = target + static_cast<std::ptrdiff_t>(y) * stride;
        const int sy = sourcePixel(y, sh, th);
        if (sy == made) {
            // A repeated row is a copy of the one above it.
            std::memcpy(out, out - stride, static_cast<std::size_t>(tw));
            continue;
        }
        const std::uint8_t* in = source + static_cast<std::ptrdiff_t>(sy) * sw;
        for (int x = 0; x < tw; ++x) out[x] = in[column[static_cast<std::size_t>(x)]];
        made = sy;
    }
}

} // namespace tavirel
