// Every frame image of the preview shows what decoding its frame file shows, whether the
// frames share one picture or a frame had to be decoded on its own.
#include "bitmap/BitmapWriter.h"
#include "tests/ui/UiFixture.h"

#include <QImageReader>

namespace tavirel::test {
namespace {

class FramePicturesTest : public UiTest {};

QImage decodedFrame(const fs::path& frame, QSize size) {
    QImageReader reader(QString::fromStdString(frame.string()));
    return QPixmap::fromImage(
               reader.read().scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation))
        .toImage();
}

void putLe32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
    for (std::size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

TEST_F(FramePicturesTest, EachFrameShowsItsDecodedFrameFile) {
    struct Case {
        std::int32_t width, count;
        std::uint32_t colourCount; // biClrUsed; 0: all
        std::uint32_t pixelsAt;    // bfOffBits; 0: as written
    };
    for (const Case k : {Case{640, 5, 0, 0}, Case{320, 200, 0, 0},
                         // The pixels begin inside the bytes each frame rewrites.
                         Case{640, 3, 4, 54 + 16}}) {
        SCOPED_TRACE(k.width);
        installLogos(k.width);
        std::vector<std::uint8_t> bytes = encodeBitmap(logoBitmap(k.width, k.count));
        if (k.colourCount) putLe32(bytes, 46, k.colourCount);
        if (k.pixelsAt) putLe32(bytes, 10, k.pixelsAt);
        world.writeBytes(c / "LOGOS" / "anim.bmp", bytes);
        settings("C:\\LOGOS\\");
        start();
        select("anim.bmp");
        ASSERT_EQ(text("lblANIME"), "有");
        const int entries = k.width == 640 ? 16 : 256;
        for (int f = k.count - 1; f < entries; ++f) {
            const auto* image = find<ImageControl>(("imgBMP_" + std::to_string(f)).c_str());
            ASSERT_TRUE(image->hasPicture()) << f;
            const QImage expected =
                decodedFrame(world.program() / ("_Dmy" + std::to_string(f) + ".bmp"),
                             image->size() - QSize(2, 2));
            ASSERT_EQ(image->picture().toImage(), expected) << f;
        }
        // And the one in front is painted as it holds it.
        const auto* front = find<ImageControl>(("imgBMP_" + std::to_string(k.count - 1)).c_str());
        const QImage seen = const_cast<ImageControl*>(front)->grab().toImage();
        const QImage held = front->picture().toImage();
        ASSERT_EQ(seen.size(), held.size() + QSize(2, 2));
        int differing = 0;
        for (int y = 0; y < held.height(); ++y)
            for (int x = 0; x < held.width(); ++x)
                if (seen.pixel(x + 1, y + 1) != held.pixel(x, y)) {
                    if (!differing)
                        ADD_FAILURE() << "first at " << x << "," << y << ": " << std::hex
                                      << seen.pixel(x + 1, y + 1) << " " << held.pixel(x, y);
                    ++differing;
                }
        EXPECT_EQ(differing, 0);
        window.reset();
    }
}

} // namespace
} // namespace tavirel::test
