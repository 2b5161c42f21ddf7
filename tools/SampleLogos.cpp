/*
 * Builds small indexed pictures from formulas and writes them out as bitmap files. Each drawing
 * function fills a colour table and sets a pixel function that turns x and y into an index of that
 * table, so the two must agree on which index ranges mean what. sampleSystem pairs the pictures
 * with relative paths, and writeSampleSystem passes them to the bitmap writer one by one.
 */
#include "tools/SampleLogos.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace tavirel {

namespace {

constexpr double kPi = 3.14159265358979323846;

std::uint32_t rgb(double r, double g, double b) {
    // Clamped before the cast: a value above 255 would spill into the neighbouring channel, and a
    // negative one has no defined unsigned conversion.
    const auto c = [](double v) { return static_cast<std::uint32_t>(std::clamp(v, 0.0, 255.0)); };
    return (c(r) << 16) | (c(g) << 8) | c(b);
}

// Blends channel by channel: t = 0 gives a, t = 1 gives b. The fraction is dropped, not rounded.
std::uint32_t mix(std::uint32_t a, std::uint32_t b, double t) {
    const auto ch = [&](int shift) {
        return ((a >> shift) & 0xFF) * (1 - t) + ((b >> shift) & 0xFF) * t;
    };
    return rgb(ch(16), ch(8), ch(0));
}

// Three cosines a third of a turn apart; hue(0) is 0xFF3F3F. The wheel closes, so h = 1 would
// repeat h = 0.
std::uint32_t hue(double h) { // h in [0, 1)
    const double r = 0.5 + 0.5 * std::cos(2 * kPi * h);
    const double g = 0.5 + 0.5 * std::cos(2 * kPi * (h - 1.0 / 3));
    const double b = 0.5 + 0.5 * std::cos(2 * kPi * (h - 2.0 / 3));
    return rgb(255 * r, 255 * g, 255 * b);
}

// The narrowing is silent, so callers keep v within the colour table: 0..255 at 8 bits, 0..15 at
// 4.
std::uint8_t at(int v) {
    return static_cast<std::uint8_t>(v);
}

// 320 x 400, 8 bits: a sky over hills with a sun; the band 236..255 at the bottom runs as
// the start screen's moving bar.
IndexedBitmap sunrise(std::int32_t count) {
    IndexedBitmap s;
    s.clrImportant = count;
    for (int i = 0; i < 200; ++i) s.colours.push_back(mix(0x101850, 0xF8A040, i / 199.0));
    for (int i = 200; i < 220; ++i) s.colours.push_back(mix(0x205020, 0x60A040, (i - 200) / 19.0));
    for (int i = 220; i < 236; ++i) s.colours.push_back(mix(0xFFE080, 0xFFFFF0, (i - 220) / 15.0));
    // Divided by 20, not 19: the last hue is 0.95, one step short of the first, so the band wraps
    // without a doubled colour.
    for (int i = 236; i < 256; ++i) s.colours.push_back(hue((i - 236) / 20.0));
    s.pixel = [](int x, int y) {
        if (y >= 380) return at(236 + (x / 16) % 20);
        // The vertical factor 0.8 makes the sun an ellipse, 80 pixels wide and 100 tall.
        const double dx = (x - 160) / 1.0, dy = (y - 250) * 0.8;
        const double d = std::sqrt(dx * dx + dy * dy);
        const double hill = 290 + 18 * std::sin(x / 37.0) + 10 * std::sin(x / 13.0);
        // Tested before the sun, so the hills hide its lower part. The colour moves one step per 5
        // rows and is held at 219 in the deepest rows.
        if (y > hill) return at(200 + std::min(19, (y - static_cast<int>(hill)) / 5));
        if (d < 40) return at(220 + std::min(15, static_cast<int>(d / 2.7)));
        // The sky reaches index 199 at y = 299; where the hill line lies lower, the cap keeps it
        // out of the hill colours.
        return at(std::min(199, y * 200 / 300));
    };
    return s;
}

// 320 x 400, 8 bits: rings of the whole colour wheel; with count 1 every ring flows.
IndexedBitmap rings(std::int32_t count) {
    IndexedBitmap s;
    s.clrImportant = count;
    s.colours.push_back(0x000000);
    for (int i = 1; i < 256; ++i) s.colours.push_back(hue((i - 1) / 255.0));
    s.pixel = [](int x, int y) {
        const double dx = x - 160.0, dy = (y - 200.0) * 0.8;
        // The remainder is taken before adding 1, so indices run 1..255 and never touch the black
        // entry 0. At distance 127.5 the wheel starts again at 1.
        return at(1 + static_cast<int>(std::sqrt(dx * dx + dy * dy) * 2.0) % 255);
    };
    return s;
}

// 320 x 400, 8 bits: stars in a night sky, still.
IndexedBitmap night(std::int32_t count, std::uint32_t top, std::uint32_t bottom) {
    IndexedBitmap s;
    s.clrImportant = count;
    for (int i = 0; i < 240; ++i) s.colours.push_back(mix(top, bottom, i / 239.0));
    for (int i = 240; i < 256; ++i) s.colours.push_back(mix(0xFFFFFF, hue((i - 240) / 16.0), 0.3));
    s.pixel = [](int x, int y) {
        // A hash of the position alone, with well-defined unsigned wraparound: the stars fall on
        // the same pixels every time.
        const unsigned h =
            static_cast<unsigned>(x) * 73856093u ^ static_cast<unsigned>(y) * 19349663u;
        if (h % 211 == 0) return at(240 + static_cast<int>(h % 16));
        return at(std::min(239, y * 240 / 400));
    };
    return s;
}

// 640 x 400, 4 bits: waves whose colours 16 - n..15 roll.
IndexedBitmap waves(std::int32_t count, std::uint32_t deep, std::uint32_t light) {
    IndexedBitmap s;
    s.width = 640;
    s.bitCount = 4;
    s.clrImportant = count;
    for (int i = 0; i < 16; ++i) s.colours.push_back(mix(deep, light, i / 15.0));
    s.pixel = [](int x, int y) {
        const double v = std::sin(x / 40.0 + 3 * std::sin(y / 60.0)) * 0.5 + 0.5;
        // At the crest v is 1 and v * 16 is 16, one past the table, hence the cap.
        return at(std::min(15, static_cast<int>(v * 16)));
    };
    return s;
}

// 640 x 400, 4 bits: plain stripes, still.
IndexedBitmap stripes() {
    IndexedBitmap s;
    s.width = 640;
    s.bitCount = 4;
    for (int i = 0; i < 16; ++i) s.colours.push_back(hue(i / 16.0));
    s.pixel = [](int x, int y) { return at(((x + y) / 40) % 16); };
    return s;
}

} // namespace

std::vector<SampleFile> sampleSystem() {
    // clang-format off
    return {
        //  path                     picture                                       read-only
        {"LOGO.SYS",                sunrise(236),                                   false},
        {"WINDOWS/LOGOW.SYS",       night(0, 0x000020, 0x304080),                   false},
        {"WINDOWS/LOGOS.SYS",       night(0, 0x200010, 0x804020),                   false},
        {"LOGOS/sunrise.bmp",       sunrise(236),                                   false},
        {"LOGOS/rings.bmp",         rings(1),                                       false},
        {"LOGOS/night.bmp",         night(0, 0x000010, 0x203060),                   false},
        {"LOGOS/dusk.bmp",          night(240, 0x301040, 0xE07030),                 true},
        {"LOGOS/sea.bmp",           waves(12, 0x002040, 0x80E0FF),                  false},
        {"LOGOS/forest.bmp",        waves(8, 0x002000, 0xC0FF80),                   false},
        {"LOGOS/stripes.bmp",       stripes(),                                      false},
        {"LOGOS/plain640.bmp",      waves(0, 0x400000, 0xFFC080),                   false},
    };
    // clang-format on
}

void writeSampleSystem(const std::string& folder) {
    namespace fs = std::filesystem;
    for (const SampleFile& sample : sampleSystem()) {
        const fs::path path = fs::path(folder) / sample.path;
        fs::create_directories(path.parent_path());
        // A read-only sample left by an earlier run could not be overwritten otherwise.
        if (fs::exists(path)) fs::permissions(path, fs::perms::owner_write, fs::perm_options::add);
        writeBitmapFile(path.string(), sample.picture);
        // Comes after the writing, since it takes the write permission from everyone.
        if (sample.readOnly)
            fs::permissions(
                path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                fs::perm_options::remove);
    }
}

} // namespace tavirel
