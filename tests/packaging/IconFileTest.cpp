// The Windows icon file that tavirel-icons writes for the program's resources: read back as
// Windows reads it, entry by entry, and as Qt's own icon reader sees it.
#include "tests/support/ProgramRun.h"
#include "tests/support/TempSystem.h"
#include "ui/AppIcon.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <gtest/gtest.h>

namespace tavirel::test {
namespace {

unsigned at16(const std::vector<std::uint8_t>& b, std::size_t i) {
    return unsigned{b.at(i)} | unsigned{b.at(i + 1)} << 8;
}
unsigned at32(const std::vector<std::uint8_t>& b, std::size_t i) {
    return at16(b, i) | at16(b, i + 2) << 16;
}

// Fully transparent pixels may keep any colour; every other one must match.
bool samePixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return false;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (qAlpha(p) != qAlpha(q) || (qAlpha(p) != 0 && p != q)) return false;
        }
    return true;
}

TEST(IconFileTest, TheWindowsIconHoldsTheAboutBoxIconAtEachSize) {
    TempSystem world;
    const fs::path ico = world.root() / "tavirel.ico";
    const ProgramRun run = runProgram(
        TAVIREL_ICONS, {"--ico", QString::fromStdString(ico.string()), "16", "32", "48", "256"});
    ASSERT_EQ(run.code, 0) << run.err;
    const std::vector<std::uint8_t> bytes = TempSystem::readBytes(ico);

    // ICONDIR: reserved, type 1 (icon), four entries.
    ASSERT_GE(bytes.size(), 6u + 4 * 16);
    EXPECT_EQ(at16(bytes, 0), 0u);
    EXPECT_EQ(at16(bytes, 2), 1u);
    ASSERT_EQ(at16(bytes, 4), 4u);
    const QImage drawn = appIconImage().convertToFormat(QImage::Format_ARGB32);
    const int sizes[] = {16, 32, 48, 256};
    std::size_t end = 6 + 4 * 16;
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(sizes[i]);
        const std::size_t entry = 6 + 16 * static_cast<std::size_t>(i);
        EXPECT_EQ(bytes[entry], sizes[i] % 256); // 0 stands for 256
        EXPECT_EQ(bytes[entry + 1], sizes[i] % 256);
        EXPECT_EQ(at16(bytes, entry + 4), 1u);  // planes
        EXPECT_EQ(at16(bytes, entry + 6), 32u); // bits a pixel
        const std::size_t length = at32(bytes, entry + 8), offset = at32(bytes, entry + 12);
        // The images follow the directory one after the other, up to the end of the file.
        EXPECT_EQ(offset, end);
        end = offset + length;
        ASSERT_LE(end, bytes.size());
        if (sizes[i] <= 48) {
            // A bitmap of twice the height (colours, then the mask) at 32 bits, uncompressed.
            EXPECT_EQ(at32(bytes, offset), 40u);
            EXPECT_EQ(at32(bytes, offset + 4), static_cast<unsigned>(sizes[i]));
            EXPECT_EQ(at32(bytes, offset + 8), static_cast<unsigned>(2 * sizes[i]));
            EXPECT_EQ(at16(bytes, offset + 14), 32u);
            EXPECT_EQ(at32(bytes, offset + 16), 0u);
            const std::size_t maskRow = (static_cast<std::size_t>(sizes[i]) + 31) / 32 * 4;
            EXPECT_EQ(length, 40 + static_cast<std::size_t>(sizes[i] * sizes[i] * 4) +
                                  maskRow * static_cast<std::size_t>(sizes[i]));
        } else {
            EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + static_cast<long>(offset),
                                                bytes.begin() + static_cast<long>(offset) + 8),
                      (std::vector<std::uint8_t>{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}));
        }
    }
    EXPECT_EQ(end, bytes.size());

    // Qt's reader finds the four images; the whole multiples of the 32-pixel drawing are it,
    // pixel for pixel, with its transparent corners.
    QImageReader reader(QString::fromStdString(ico.string()), "ico");
    ASSERT_EQ(reader.imageCount(), 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(sizes[i]);
        ASSERT_TRUE(reader.jumpToImage(i));
        const QImage image = reader.read().convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(image.size(), QSize(sizes[i], sizes[i])) << reader.errorString().toStdString();
        if (sizes[i] % 32 == 0) {
            const QImage expected = drawn.scaled(sizes[i], sizes[i]);
            EXPECT_TRUE(samePixels(image, expected));
        } else {
            // Averaged down from the 256-pixel one: the corner stays transparent, and the sun
            // (yellow at 16, 14 of the drawing) stays yellow.
            ASSERT_EQ(drawn.pixel(16, 14), qRgb(0xFF, 0xFF, 0x00));
            EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
            const QRgb middle = image.pixel(sizes[i] / 2, sizes[i] * 14 / 32);
            EXPECT_EQ(qAlpha(middle), 255);
            EXPECT_GT(qRed(middle), 200);
            EXPECT_GT(qGreen(middle), 200);
            EXPECT_LT(qBlue(middle), 60);
        }
    }
}

TEST(IconFileTest, SizesAWindowsIconCannotHoldAreRefusedAndNothingIsWritten) {
    TempSystem world;
    const fs::path ico = world.root() / "tavirel.ico";
    for (const char* size : {"512", "8", "big"}) {
        const ProgramRun run =
            runProgram(TAVIREL_ICONS, {"--ico", QString::fromStdString(ico.string()), "32", size});
        EXPECT_EQ(run.code, 2) << size;
        EXPECT_NE(run.err.find("not an icon size"), std::string::npos) << run.err;
        EXPECT_FALSE(fs::exists(ico)) << size;
    }
}

} // namespace
} // namespace tavirel::test
