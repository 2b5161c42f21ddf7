// Placing a picture on the boot screen and resampling it to the logo's pixels.
#include "bitmap/LogoConverter.h"

#include <algorithm>
#include <cmath>

namespace tavirel {

namespace {

// The boot screen is 4:3 whatever the logo's pixel count.
constexpr double kScreenShape = 4.0 / 3.0;

// One output sample of a separable filter: the first source index and its weights.
struct Taps {
    int first = 0;
    std::vector<float> weights;
};

// A tent filter as wide as one output pixel when shrinking (every source pixel under it
// counts, so fine detail averages instead of aliasing) and bilinear when enlarging.
std::vector<Taps> tentTaps(double start, double length, int outCount, int inCount) {
    const double scale = length / outCount;
    const double radius = std::max(scale, 1.0);
    std::vector<Taps> taps(static_cast<std::size_t>(outCount));
    for (int i = 0; i < outCount; ++i) {
        const double centre = start + (i + 0.5) * scale;
        const int lo = std::max(0, static_cast<int>(std::floor(centre - radius)));
        const int hi = std::min(inCount - 1, static_cast<int>(std::ceil(centre + radius)));
        Taps& t = taps[static_cast<std::size_t>(i)];
        double sum = 0;
        std::vector<double> w;
        for (int j = lo; j <= hi; ++j) {
            const double d = std::abs(j + 0.5 - centre) / radius;
            w.push_back(std::max(0.0, 1.0 - d));
            sum += w.back();
        }
        // A sample between pixel centres at the very edge can miss every tent: take the
        // nearest pixel.
        if (sum <= 0) {
            const int nearest = std::clamp(static_cast<int>(centre), 0, inCount - 1);
            t.first = nearest;
            t.weights = {1.0f};
            continue;
        }
        t.first = lo;
        for (double v : w) t.weights.push_back(static_cast<float>(v / sum));
    }
    return taps;
}

std::size_t u(int v) {
    return static_cast<std::size_t>(v);
}

struct Rect {
    double x, y, w, h;
};

void checkSource(const RgbaImage& source) {
    if (source.width <= 0 || source.height <= 0) throw ConvertError("the picture is empty");
    if (static_cast<std::int64_t>(source.width) * source.height > kMaxSourcePixels)
        throw ConvertError("the picture is too large");
    if (source.pixels.size() != u(source.width) * u(source.height) * 4)
        throw ConvertError("the picture's pixel data does not match its size");
}

} // namespace

RgbaImage fitToLogo(const RgbaImage& source, const ConvertOptions& options) {
    checkConvertOptions(options);
    checkSource(source);
    const int outW = options.width;
    const int outH = kLogoHeight;
    const double shape = static_cast<double>(source.width) / source.height;

    // The part of the source that is shown, and where on the logo it goes, in logo pixels.
    Rect from{0, 0, static_cast<double>(source.width), static_cast<double>(source.height)};
    Rect to{0, 0, static_cast<double>(outW), static_cast<double>(outH)};
    if (options.fit == LogoFit::Fill) {
        if (shape > kScreenShape) {
            from.w = source.height * kScreenShape;
            from.x = (source.width - from.w) / 2;
        } else {
            from.h = source.width / kScreenShape;
            from.y = (source.height - from.h) / 2;
        }
    } else if (shape > kScreenShape) {
        to.h = std::max(1.0, std::round(outH * kScreenShape / shape));
        to.y = std::floor((outH - to.h) / 2);
    } else {
        to.w = std::max(1.0, std::round(outW * shape / kScreenShape));
        to.x = std::floor((outW - to.w) / 2);
    }
    const int toX = static_cast<int>(to.x), toY = static_cast<int>(to.y);
    const int toW = static_cast<int>(to.w), toH = static_cast<int>(to.h);

    const auto columns = tentTaps(from.x, from.w, toW, source.width);
    const auto rows = tentTaps(from.y, from.h, toH, source.height);

    // Transparent pixels show the background, as the boot screen has no alpha.
    const float bg[3] = {static_cast<float>((options.background >> 16) & 0xFF),
                         static_cast<float>((options.background >> 8) & 0xFF),
                         static_cast<float>(options.background & 0xFF)};
    int rowLo = source.height, rowHi = -1;
    for (const Taps& t : rows) {
        rowLo = std::min(rowLo, t.first);
        rowHi = std::max(rowHi, t.first + static_cast<int>(t.weights.size()) - 1);
    }

    // Horizontal pass over the source rows that the vertical pass needs.
    const auto bandRows = static_cast<std::size_t>(rowHi - rowLo + 1);
    std::vector<float> across(bandRows * u(toW) * 3);
    for (int y = rowLo; y <= rowHi; ++y) {
        const std::uint8_t* line = source.pixels.data() + u(y) * u(source.width) * 4;
        float* out = across.data() + u(y - rowLo) * u(toW) * 3;
        for (int x = 0; x < toW; ++x) {
            const Taps& t = columns[static_cast<std::size_t>(x)];
            float r = 0, g = 0, b = 0;
            for (std::size_t k = 0; k < t.weights.size(); ++k) {
                const std::uint8_t* p = line + (static_cast<std::size_t>(t.first) + k) * 4;
                const float a = p[3] / 255.0f;
                const float w = t.weights[k];
                r += w * (p[0] * a + bg[0] * (1 - a));
                g += w * (p[1] * a + bg[1] * (1 - a));
                b += w * (p[2] * a + bg[2] * (1 - a));
            }
            out[x * 3 + 0] = r;
            out[x * 3 + 1] = g;
            out[x * 3 + 2] = b;
        }
    }

    RgbaImage fitted;
    fitted.width = outW;
    fitted.height = outH;
    fitted.pixels.resize(u(outW) * u(outH) * 4);
    for (std::size_t i = 0; i < fitted.pixels.size(); i += 4) {
        fitted.pixels[i + 0] = static_cast<std::uint8_t>(bg[0]);
        fitted.pixels[i + 1] = static_cast<std::uint8_t>(bg[1]);
        fitted.pixels[i + 2] = static_cast<std::uint8_t>(bg[2]);
        fitted.pixels[i + 3] = 255;
    }
    const auto toByte = [](float v) {
        return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
    };
    for (int y = 0; y < toH; ++y) {
        const Taps& t = rows[static_cast<std::size_t>(y)];
        std::uint8_t* out = fitted.pixels.data() + (u(toY + y) * u(outW) + u(toX)) * 4;
        for (int x = 0; x < toW; ++x) {
            float r = 0, g = 0, b = 0;
            for (std::size_t k = 0; k < t.weights.size(); ++k) {
                const float* p = across.data() + ((u(t.first - rowLo) + k) * u(toW) + u(x)) * 3;
                r += t.weights[k] * p[0];
                g += t.weights[k] * p[1];
                b += t.weights[k] * p[2];
            }
            out[x * 4 + 0] = toByte(r);
            out[x * 4 + 1] = toByte(g);
            out[x * 4 + 2] = toByte(b);
        }
    }
    return fitted;
}

} // namespace tavirel
