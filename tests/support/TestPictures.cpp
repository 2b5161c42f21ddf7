/*
 * Draws test pictures as RGBA pixels and measures how close a logo comes to such a picture. The
 * two scenes hand a colour function to draw, which calls it for each pixel with coordinates from 0
 * up to but not including 1, so the scene scales with the picture's size. Their texture is hashed
 * noise, and no state is kept between calls. decodeLogo turns bitmap bytes into a palette and
 * top-down indices, throwing when a check on the layout fails; psnr then compares those colours
 * with an RGBA picture.
 */
#include "tests/support/TestPictures.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace tavirel::test {

namespace {

// Smooth value noise from a hash of the lattice point: the same picture on every run.
double lattice(int x, int y, unsigned seed) {
    // Unsigned arithmetic wraps, so negative coordinates and overflowing products stay well
    // defined.
    unsigned h = static_cast<unsigned>(x) * 374761393u + static_cast<unsigned>(y) * 668265263u +
                 seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    // The low 16 bits become a value from 0 to 1, both ends included.
    return ((h ^ (h >> 16)) & 0xFFFF) / 65535.0;
}

double noise(double x, double y, unsigned seed) {
    // floor, not a plain cast, keeps the fraction in 0..1 for negative input: -0.25 gives cell -1
    // and fraction 0.75.
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const double fx = x - x0, fy = y - y0;
    // These weights have zero slope at both ends, so neighbouring cells meet without a visible
    // crease.
    const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const double a = lattice(x0, y0, seed), b = lattice(x0 + 1, y0, seed);
    const double c = lattice(x0, y0 + 1, seed), d = lattice(x0 + 1, y0 + 1, seed);
    return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

double octaves(double x, double y, unsigned seed) {
    double sum = 0, amp = 0.5;
    for (unsigned o = 0; o < 4; ++o, x *= 2, y *= 2, amp /= 2) sum += amp * noise(x, y, seed + o);
    return sum;
}

// Rounds before clamping, so a scene may overshoot the channel range: 260.2 becomes 255 and -3
// becomes 0.
std::uint8_t byte(double v) {
    return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

// Calls colour once per pixel, row by row from the top. r, g and b arrive uninitialised, so colour
// must assign all three before it reads them.
template <typename F> RgbaImage draw(int width, int height, F colour) {
    RgbaImage image{width, height, {}};
    image.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    std::size_t i = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            double r, g, b;
            colour(static_cast<double>(x) / width, static_cast<double>(y) / height, r, g, b);
            image.pixels[i++] = byte(r);
            image.pixels[i++] = byte(g);
            image.pixels[i++] = byte(b);
            image.pixels[i++] = 255;
        }
    return image;
}

// The edges may be given in falling order, which turns the ramp round: with 0.11 and 0.09, a value
// of 0.05 gives 1 and 0.2 gives 0.
double smoothstep(double e0, double e1, double v) {
    const double t = std::clamp((v - e0) / (e1 - e0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

} // namespace

// Sky, a sun with a soft rim, hills and textured grass.
RgbaImage landscapePicture(int width, int height) {
    return draw(width, height, [](double u, double v, double& r, double& g, double& b) {
        r = 90 + 120 * v;
        g = 140 + 80 * v;
        b = 235 - 30 * v;
        // The factor 0.75 on the vertical distance makes the sun round on a 4:3 picture: at 640 x
        // 480 a radius of 0.1 is 64 pixels both ways.
        const double sun = smoothstep(0.11, 0.09, std::hypot(u - 0.72, (v - 0.22) * 0.75));
        r += (255 - r) * sun;
        g += (240 - g) * sun;
        b += (180 - b) * sun;
        const double ridge = 0.55 + 0.06 * std::sin(u * 9.0) + 0.03 * std::sin(u * 23.0 + 1.0);
        const double hill = smoothstep(ridge - 0.004, ridge + 0.004, v);
        const double grass = octaves(u * 40, v * 30, 7);
        // Adding (target - r) * mask is a blend: mask 0 keeps the sky, mask 1 replaces it
        // entirely.
        r += (40 + 60 * grass + 40 * (v - 0.5) - r) * hill;
        g += (110 + 80 * grass - g) * hill;
        b += (30 + 30 * grass - b) * hill;
    });
}

// A face-like oval in warm tones before a cool, blurred background of coloured shapes.
RgbaImage portraitPicture(int width, int height) {
    return draw(width, height, [](double u, double v, double& r, double& g, double& b) {
        const double bokeh = octaves(u * 6, v * 6, 3);
        r = 40 + 90 * bokeh;
        g = 70 + 60 * octaves(u * 5, v * 5, 11);
        b = 120 + 100 * bokeh;
        // d is 1 on the oval's edge, which lies 0.22 of the width and 0.32 of the height from its
        // centre.
        const double d = std::hypot((u - 0.5) / 0.22, (v - 0.48) / 0.32);
        const double face = smoothstep(1.02, 0.98, d);
        // Darkens from 1.0 at the centre to about 0.65 at the rim, slightly lighter on the left.
        const double shade = 1.0 - 0.35 * std::clamp(d, 0.0, 1.0) + 0.1 * (0.5 - u);
        const double skin = 0.9 + 0.1 * octaves(u * 60, v * 60, 5);
        r += (235 * shade * skin - r) * face;
        g += (185 * shade * skin - g) * face;
        b += (150 * shade * skin - b) * face;
    });
}

RgbaImage solidPicture(int width, int height, std::uint32_t rgb, std::uint8_t alpha) {
    RgbaImage image{width, height, {}};
    image.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
        image.pixels[i] = static_cast<std::uint8_t>(rgb >> 16);
        image.pixels[i + 1] = static_cast<std::uint8_t>(rgb >> 8);
        image.pixels[i + 2] = static_cast<std::uint8_t>(rgb);
        image.pixels[i + 3] = alpha;
    }
    return image;
}

DecodedLogo decodeLogo(const std::vector<std::uint8_t>& bytes) {
    const auto u32 = [&](std::size_t at) {
        if (at + 4 > bytes.size()) throw std::runtime_error("short bitmap");
        std::uint32_t v = 0;
        for (std::size_t k = 0; k < 4; ++k)
            v |= static_cast<std::uint32_t>(bytes[at + k]) << (8 * k);
        // The fields are little-endian; the cast lets a negative height show as such.
        return static_cast<std::int32_t>(v);
    };
    if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M')
        throw std::runtime_error("not a bitmap");
    DecodedLogo logo;
    logo.width = u32(18);
    const std::int32_t height = u32(22);
    if (height <= 0) throw std::runtime_error("not bottom-up");
    logo.height = height;
    logo.bitCount = bytes[28] | bytes[29] << 8;
    if (u32(30) != 0) throw std::runtime_error("compressed");
    logo.clrImportant = u32(50);
    // 4 bits give 16 entries and pixel data at 118; 8 bits give 256 entries and pixel data at
    // 1078.
    const std::size_t entries = std::size_t{1} << logo.bitCount;
    for (std::size_t i = 0; i < entries; ++i) {
        const std::size_t at = 54 + 4 * i;
        // Entries are stored blue, green, red, so the bytes are swapped into 0xRRGGBB; at() throws
        // if the table is cut short.
        logo.palette.push_back(static_cast<std::uint32_t>(bytes.at(at + 2)) << 16 |
                               static_cast<std::uint32_t>(bytes.at(at + 1)) << 8 | bytes.at(at));
    }
    const auto offBits = static_cast<std::size_t>(u32(10));
    // Rows are padded to a multiple of 4 bytes: 5 pixels at 8 bits take 8 bytes, 320 pixels at 4
    // bits take 160.
    const std::size_t rowBytes =
        (static_cast<std::size_t>(logo.width) * static_cast<std::size_t>(logo.bitCount) + 31) / 32 *
        4;
    // The exact size match keeps the unchecked reads below within the buffer.
    if (offBits != 54 + 4 * entries ||
        bytes.size() != offBits + rowBytes * static_cast<std::size_t>(logo.height))
        throw std::runtime_error("wrong layout");
    for (int y = 0; y < logo.height; ++y) {
        // The last stored row is the top one, so y = 0 reads from the end.
        const std::size_t row = offBits + rowBytes * static_cast<std::size_t>(logo.height - 1 - y);
        for (int x = 0; x < logo.width; ++x) {
            const auto ux = static_cast<std::size_t>(x);
            // At 4 bits the left pixel is the high half: x = 5 is the low half of byte 2.
            logo.index.push_back(logo.bitCount == 8 ? bytes[row + ux]
                                 : x % 2 == 0       ? bytes[row + ux / 2] >> 4
                                                    : bytes[row + ux / 2] & 0x0F);
        }
    }
    return logo;
}

// A negative lastRow means the logo's full height. fitted must cover the logo's width and the
// compared rows, and the range must hold at least one pixel.
double psnr(const DecodedLogo& logo, const RgbaImage& fitted, int firstRow, int lastRow) {
    if (lastRow < 0) lastRow = logo.height;
    double sum = 0;
    std::size_t n = 0;
    for (int y = firstRow; y < lastRow; ++y)
        for (int x = 0; x < logo.width; ++x) {
            const std::uint32_t c = logo.rgb(x, y);
            const std::uint8_t* p =
                fitted.pixels.data() + (static_cast<std::size_t>(y * fitted.width + x)) * 4;
            for (int k = 0; k < 3; ++k) {
                const double d = static_cast<double>((c >> (16 - 8 * k)) & 0xFF) - p[k];
                sum += d * d;
                ++n;
            }
        }
    const double mse = sum / static_cast<double>(n);
    // Identical colours would divide by zero. Otherwise a mean squared error of 1 gives about 48.1
    // dB.
    if (mse == 0) return std::numeric_limits<double>::infinity();
    return 10 * std::log10(255.0 * 255.0 / mse);
}

// 0x102030 against 0x112533 differs by 1, 5 and 3, so the result is 5.
int channelDistance(std::uint32_t a, std::uint32_t b) {
    int worst = 0;
    for (int shift = 0; shift <= 16; shift += 8)
        worst = std::max(worst, std::abs(static_cast<int>((a >> shift) & 0xFF) -
                                         static_cast<int>((b >> shift) & 0xFF)));
    return worst;
}

} // namespace tavirel::test
