#pragma once

#include <cstdint>
#include <vector>

namespace tavirel {

// A rectangle of output pixels.
struct ScreenRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const ScreenRect&) const = default;
};

// Where a boot screen stands on an output of `width` x `height` pixels: the largest 4:3
// rectangle that fits, centred; the rest is border. A logo of 320 x 400 or 640 x 400 fills
// it, so its pixels are 5:3 or 5:6 wide.
ScreenRect displayRect(int width, int height);

// How `source` pixels spread over `target` pixels: source pixel i covers the target pixels
// from edges[i] up to edges[i + 1], edges[0] = 0 and edges[source] = target. Where target is a
// multiple of source each covers that many (1600 = 5 x 320); otherwise the counts differ by
// at most one and are spread evenly, as nearest-neighbour scaling gives them.
std::vector<int> pixelEdges(int source, int target);

// The source pixel that target pixel `t` shows, the inverse of pixelEdges.
inline int sourcePixel(int t, int source, int target) {
    return static_cast<int>(static_cast<std::int64_t>(t) * source / target);
}

// Spreads a picture of `sw` x `sh` indices (rows from the top) over `tw` x `th` pixels at
// `target`, whose rows are `stride` bytes apart.
void spreadIndices(const std::uint8_t* source, int sw, int sh, std::uint8_t* target, int tw, int th,
                   int stride);

} // namespace tavirel
