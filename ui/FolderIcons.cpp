#include "ui/FolderIcons.h"

#include <QImage>
#include <QPixmap>
#include <array>

namespace tavirel {

namespace {

using Grid = std::array<const char*, 16>;

// Drawn here rather than asked of the style: the style's icons come from image files, and
// reading the first of them loads the image format plugins, a tenth of the time to the
// window's first paint.
constexpr Grid kClosed{
    "................", //
    "................", //
    "..DDDDD.........", //
    ".DWYYYYD........", //
    "DDDDDDDDDDDDDD..", //
    "DWYYYYYYYYYYYDK.", //
    "DYYYYYYYYYYYYDK.", //
    "DYYYYYYYYYYYYDK.", //
    "DYYYYYYYYYYYYDK.", //
    "DYYYYYYYYYYYYDK.", //
    "DYYYYYYYYYYYYDK.", //
    "DYYYYYYYYYYYYDK.", //
    "DDDDDDDDDDDDDDK.", //
    ".KKKKKKKKKKKKKK.", //
    "................", //
    "................", //
};

constexpr Grid kOpen{
    "................", //
    "................", //
    "..DDDDD.........", //
    ".DWYYYYD........", //
    "DWYYYYYDDDDDD...", //
    "DYYYYYYYYYYYD...", //
    "DYYDDDDDDDDDDDDD", //
    "DYDWYYYYYYYYYYDK", //
    "DYDYYYYYYYYYYDK.", //
    "DDYYYYYYYYYYYDK.", //
    "DDYYYYYYYYYYDK..", //
    "DYYYYYYYYYYYDK..", //
    "DDDDDDDDDDDDK...", //
    ".KKKKKKKKKKK....", //
    "................", //
    "................", //
};

QIcon iconFrom(const Grid& grid) {
    QImage image(16, 16, QImage::Format_ARGB32);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            QRgb colour = 0; // transparent
            switch (grid[static_cast<std::size_t>(y)][x]) {
            case 'K':
                colour = 0xFF000000;
                break;
            case 'D':
                colour = 0xFF808000;
                break;
            case 'Y':
                colour = 0xFFFFFF00;
                break;
            case 'W':
                colour = 0xFFFFFFFF;
                break;
            default:
                break;
            }
            image.setPixel(x, y, colour);
        }
    return QIcon(QPixmap::fromImage(image));
}

} // namespace

QIcon openFolderIcon() {
    return iconFrom(kOpen);
}

QIcon closedFolderIcon() {
    return iconFrom(kClosed);
}

} // namespace tavirel
