#pragma once

#include <QRect>
#include <QSize>
#include <cmath>

namespace tavirel {

// The window was laid out in twips: 15 to the pixel at 96 dots per inch.
constexpr int kTwipsPerPixel = 15;

inline int px(int twips) {
    return static_cast<int>(std::lround(twips / double(kTwipsPerPixel)));
}
inline QRect twipsRect(int left, int top, int width, int height) {
    return {px(left), px(top), px(width), px(height)};
}
inline QSize twipsSize(int width, int height) {
    return {px(width), px(height)};
}

} // namespace tavirel
