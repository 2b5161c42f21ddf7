// The stand-in for Windows 95's built-in start logo: our own drawing, labelled as such.
#include "ui/StandInLogo.h"

#include "bitmap/BitmapWriter.h"
#include "ui/Program.h"

#include <QCoreApplication>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace tavirel {

namespace {

const char* const kTitle = QT_TRANSLATE_NOOP("BootView", "Windows 95 の標準のロゴ");
const char* const kLabel = QT_TRANSLATE_NOOP("BootView", "（Tavirel が描いた代わりの絵）");

constexpr int kWidth = 320;
constexpr int kHeight = 400;
// The colour table: 0 black (the border), then the sky from its top down, the clouds from the
// sky's blue to white, the words and their shadow; the band in the last entries.
constexpr int kSky = 1, kSkyLevels = 96;
constexpr int kCloud = kSky + kSkyLevels, kCloudLevels = 64;
constexpr int kWhite = kCloud + kCloudLevels, kShadow = kWhite + 1;
constexpr int kFirstBand = 256 - kStandInBand;

std::uint32_t mixed(std::uint32_t from, std::uint32_t to, double t) {
    std::uint32_t rgb = 0;
    for (int shift = 16; shift >= 0; shift -= 8) {
        const double a = (from >> shift) & 0xFF, b = (to >> shift) & 0xFF;
        rgb |= static_cast<std::uint32_t>(std::lround(a + (b - a) * t)) << shift;
    }
    return rgb;
}

// How much cloud covers (u, v) of the screen, 0 to 1: a few soft banks.
double cloudiness(double u, double v) {
    struct Bank {
        double u, v, width, height;
    };
    // clang-format off
    static constexpr Bank kBanks[] = {
        {0.18, 0.16, 0.20, 0.05}, {0.34, 0.13, 0.14, 0.04}, {0.76, 0.24, 0.24, 0.06},
        {0.60, 0.29, 0.12, 0.04}, {0.14, 0.64, 0.22, 0.05}, {0.86, 0.66, 0.20, 0.05},
        {0.48, 0.78, 0.30, 0.06},
    };
    // clang-format on
    double cover = 0;
    for (const Bank& b : kBanks) {
        const double du = (u - b.u) / b.width, dv = (v - b.v) / b.height;
        cover = std::max(cover, std::exp(-(du * du + dv * dv)));
    }
    return std::clamp(cover * 1.3, 0.0, 1.0);
}

// The words, white on black, at the logo's pixels: drawn on the screen's square pixels and
// narrowed to the logo's, whose pixels the screen shows 5:3 wide.
QImage words(Language language) {
    QImage mask(kWidth, kHeight, QImage::Format_RGB32);
    mask.fill(Qt::black);
    QPainter p(&mask);
    p.scale(3.0 / 5.0, 1.0);
    const int wide = kWidth * 5 / 3;
    QFont font(japaneseFontFamily());
    font.setStyleStrategy(QFont::NoAntialias);
    font.setBold(true);
    font.setPixelSize(30);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 140, wide, 44), Qt::AlignCenter, standInTitle(language));
    font.setPixelSize(20);
    p.setFont(font);
    p.drawText(QRect(0, 190, wide, 32), Qt::AlignCenter, standInLabel(language));
    return mask;
}

} // namespace

QString standInTitle(Language language) {
    return inLanguage(language, "BootView", kTitle);
}

QString standInLabel(Language language) {
    return inLanguage(language, "BootView", kLabel);
}

LogoPicture standInStartLogo(Language language) {
    const QImage mask = words(language);
    const auto ink = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < kWidth && y < kHeight && qRed(mask.pixel(x, y)) > 127;
    };
    std::vector<std::uint8_t> indices(static_cast<std::size_t>(kWidth) * kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            std::uint8_t& index = indices[static_cast<std::size_t>(y * kWidth + x)];
            if (y >= kHeight - kStandInBandRows) {
                // One turn of the band across the width: the rotation runs it sideways.
                index = static_cast<std::uint8_t>(kFirstBand + x * kStandInBand / kWidth);
            } else if (ink(x, y)) {
                index = kWhite;
            } else if (ink(x - 1, y - 1) || ink(x - 2, y - 1) || ink(x, y - 1) || ink(x - 1, y)) {
                index = kShadow; // below and right of the strokes
            } else {
                const double u = (x + 0.5) / kWidth, v = (y + 0.5) / (kHeight - kStandInBandRows);
                const double cover = cloudiness(u, v);
                index = cover > 0.05
                            ? static_cast<std::uint8_t>(kCloud +
                                                        std::lround(cover * (kCloudLevels - 1)))
                            : static_cast<std::uint8_t>(kSky + std::lround(v * (kSkyLevels - 1)));
            }
        }

    IndexedBitmap picture;
    picture.width = kWidth;
    picture.height = kHeight;
    picture.bitCount = 8;
    picture.clrImportant = kFirstBand;
    picture.colours.assign(256, 0x000000);
    for (int i = 0; i < kSkyLevels; ++i)
        picture.colours[static_cast<std::size_t>(kSky + i)] =
            mixed(0x1C4A96, 0xA4CCF0, static_cast<double>(i) / (kSkyLevels - 1));
    for (int i = 0; i < kCloudLevels; ++i)
        picture.colours[static_cast<std::size_t>(kCloud + i)] =
            mixed(0x7CA8E0, 0xFFFFFF, static_cast<double>(i) / (kCloudLevels - 1));
    picture.colours[kWhite] = 0xFFFFFF;
    picture.colours[kShadow] = 0x102A5C;
    // Out and back again over the band's entries, so the last colour meets the first.
    for (int j = 0; j < kStandInBand; ++j)
        picture.colours[static_cast<std::size_t>(kFirstBand + j)] = mixed(
            0x000080, 0x60B0FF, 0.5 - 0.5 * std::cos(2 * std::numbers::pi * j / kStandInBand));
    picture.pixel = [&](int x, int y) { return indices[static_cast<std::size_t>(y * kWidth + x)]; };
    return decodeLogoPicture(encodeBitmap(picture));
}

} // namespace tavirel
