// Pictures are read whole or refused: cut-off and damaged files of every format fail with 481
// and say nothing on stderr, a bitmap never shows memory its data left out, and photos far
// above Qt's own limit are read scaled down.
#include "app/commands/AnimatedGif.h"
#include "bitmap/BitmapWriter.h"
#include "files/FileError.h"
#include "pictures/DecodeWarnings.h"
#include "pictures/DrivePictures.h"
#include "pictures/PictureImport.h"
#include "tests/support/ErrorCode.h"
#include "tests/support/TempSystem.h"
#include "tests/support/TestPictures.h"

#include <QBuffer>
#include <QImageWriter>
#include <QLoggingCategory>
#include <QPainter>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

namespace tavirel::test {
namespace {

QImage asQImage(const RgbaImage& image) {
    return QImage(image.pixels.data(), image.width, image.height, image.width * 4,
                  QImage::Format_RGBA8888)
        .copy();
}

std::vector<std::uint8_t> encoded(const QImage& picture, const char* format, int quality = -1) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    EXPECT_TRUE(writer.write(picture)) << format;
    return {bytes.begin(), bytes.end()};
}

// A GIF of the fixture logo's pixels and colours, as giflib writes it.
std::vector<std::uint8_t> gifOf(const IndexedBitmap& logo) {
    PaletteAnimation gif;
    gif.width = logo.width;
    gif.height = logo.height;
    for (int y = 0; y < logo.height; ++y)
        for (int x = 0; x < logo.width; ++x) gif.indices.push_back(logo.pixel(x, y));
    gif.palettes.push_back(logo.colours);
    return encodeAnimatedGif(gif);
}

// What the code under test writes to stderr (the file descriptor, as libpng writes).
class StderrCapture {
public:
    StderrCapture() {
        std::fflush(stderr);
        saved_ = dup(2);
        std::FILE* file = std::tmpfile();
        file_ = file;
        dup2(fileno(file), 2);
    }
    std::string text() {
        std::fflush(stderr);
        dup2(saved_, 2);
        close(saved_);
        std::rewind(file_);
        std::string out;
        for (int c; (c = std::fgetc(file_)) != EOF;) out += static_cast<char>(c);
        std::fclose(file_);
        return out;
    }

private:
    int saved_ = -1;
    std::FILE* file_ = nullptr;
};

class PictureReaderTest : public ::testing::Test {
protected:
    TempSystem world;
    char letter = world.freeLetter();
    fs::path drive = world.drive(letter);

    QString host(const fs::path& path) const { return QString::fromStdString(path.string()); }
    // The code a host picture fails with, 0 when it loads.
    int loadCode(const fs::path& path) const {
        try {
            loadPictureFile(host(path));
        } catch (const FileError& e) {
            return e.code();
        }
        return 0;
    }
    // The same for a picture on a drive, read as the window reads logos.
    int decodeCode(const std::string& name) {
        try {
            decodePicture(world.files(), dosPath(letter, name));
        } catch (const FileError& e) {
            return e.code();
        }
        return 0;
    }
};

TEST_F(PictureReaderTest, APictureCutShortIsRefusedWhereverItIsRead) {
    const IndexedBitmap logo = logoBitmap(320);
    const QImage photo = asQImage(landscapePicture(320, 240));
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        std::size_t cut; // bytes taken off the end; 0: a third of the file
        int expected;
    };
    const std::vector<Case> cases = {
        {"a whole PNG", encoded(photo, "png"), SIZE_MAX, 0},
        {"a PNG without its IEND", encoded(photo, "png"), 12, 481},
        {"a PNG cut inside its data", encoded(photo, "png"), 0, 481},
        {"a whole JPEG", encoded(photo, "jpg", 90), SIZE_MAX, 0},
        {"a JPEG cut inside its scan", encoded(photo, "jpg", 90), 40, 481},
        {"a JPEG cut to a third", encoded(photo, "jpg", 90), 0, 481},
        {"a whole GIF", gifOf(logo), SIZE_MAX, 0},
        {"a GIF without its trailer", gifOf(logo), 1, 0}, // every pixel is there
        {"a GIF cut in its last block", gifOf(logo), 3, 481},
        {"a GIF cut to a third", gifOf(logo), 0, 481},
        {"a whole bitmap", encodeBitmap(logo), SIZE_MAX, 0},
        {"a bitmap a byte short", encodeBitmap(logo), 1, 481},
        {"a bitmap cut to a third", encodeBitmap(logo), 0, 481},
    };
    int n = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        std::vector<std::uint8_t> bytes = k.bytes;
        if (k.cut != SIZE_MAX) bytes.resize(k.cut ? bytes.size() - k.cut : bytes.size() / 3);
        const std::string name = "p" + std::to_string(n++) + ".pic";
        world.writeBytes(drive / name, bytes);
        EXPECT_EQ(loadCode(drive / name), k.expected);
        EXPECT_EQ(decodeCode(name), k.expected);
    }
}

TEST_F(PictureReaderTest, ACutOrDamagedPngFailsWithoutALineOfLibpngOnStderr) {
    const std::vector<std::uint8_t> png = encoded(asQImage(landscapePicture(320, 240)), "png");
    std::vector<std::uint8_t> cut(png.begin(), png.begin() + static_cast<long>(png.size() / 2));
    std::vector<std::uint8_t> damaged = png;
    damaged[damaged.size() / 2] ^= 0x55; // inside the compressed rows: their CRC no longer fits
    world.writeBytes(drive / "cut.png", cut);
    world.writeBytes(drive / "damaged.png", damaged);
    StderrCapture capture;
    const int cutCode = loadCode(drive / "cut.png");
    const int damagedCode = loadCode(drive / "damaged.png");
    EXPECT_EQ(capture.text(), "");
    EXPECT_EQ(cutCode, 481);
    EXPECT_EQ(damagedCode, 481);
}

// Run-length rows that end early (as an encoder may write a line of the background colour)
// leave pixels that the data never sets: they are colour 0, not what the memory held before.
TEST_F(PictureReaderTest, PixelsABitmapLeavesOutAreColourZeroNeverEarlierMemory) {
    constexpr int kWidth = 320, kHeight = 400;
    std::vector<std::uint8_t> data;
    for (int y = 0; y < kHeight; ++y) data.insert(data.end(), {160, 7, 0, 0}); // run, line end
    data.insert(data.end(), {0, 1});                                           // end of the picture
    IndexedBitmap table = logoBitmap(kWidth);
    table.height = 1;
    std::vector<std::uint8_t> bytes = encodeBitmap(table);
    bytes.resize(54 + 1024);
    const auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (std::size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    put32(2, static_cast<std::uint32_t>(bytes.size() + data.size()));
    put32(22, kHeight);
    put32(30, 1); // run-length coded, 8 bits
    put32(34, static_cast<std::uint32_t>(data.size()));
    bytes.insert(bytes.end(), data.begin(), data.end());
    world.writeBytes(drive / "runs.bmp", bytes);

    // Earlier use of memory of the picture's size, freed and free to be handed out again.
    for (int i = 0; i < 16; ++i) {
        void* block = std::malloc(kWidth * kHeight);
        std::memset(block, 0x77, kWidth * kHeight);
        std::free(block);
    }
    const QImage picture = decodePicture(world.files(), dosPath(letter, "runs.bmp"));
    ASSERT_EQ(picture.size(), QSize(kWidth, kHeight));
    int coded = 0, leftOut = 0; // pixels of the run with its colour, the others with colour 0
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            if (x < 160 && picture.pixelIndex(x, y) == 7) ++coded;
            if (x >= 160 && picture.pixelIndex(x, y) == 0) ++leftOut;
        }
    EXPECT_EQ(coded, 160 * kHeight);
    EXPECT_EQ(leftOut, 160 * kHeight);

    // The same picture with less data than its header says: refused.
    bytes.resize(bytes.size() - 20);
    world.writeBytes(drive / "short.bmp", bytes);
    EXPECT_EQ(decodeCode("short.bmp"), 481);
}

TEST_F(PictureReaderTest, OnlyAReadersWarningOfMissingOrBrokenDataMeansDamage) {
    struct Case {
        const char* message;
        bool damage;
    };
    // clang-format off
    const Case cases[] = {
        {"Corrupt JPEG data: premature end of data segment",     true},
        {"Premature end of JPEG file",                           true},
        {"Corrupt JPEG data: bad Huffman code",                  true},
        {"Corrupt JPEG data: found marker 0xd9 instead of RST3", true},
        {"libpng warning: IDAT: CRC error",                      true},
        {"Corrupt JPEG data: 2 extraneous bytes before marker 0xd9", false},
        {"libpng warning: iCCP: known incorrect sRGB profile",   false},
        {"Warning: unknown JFIF revision number 2.01",           false},
    };
    // clang-format on
    for (const Case& k : cases)
        EXPECT_EQ(DecodeWarnings::meansDamage(k.message), k.damage) << k.message;
}

// A reader's warning is kept by the decode on its own thread only; another thread's decode
// sees nothing of it.
TEST_F(PictureReaderTest, AReadersWarningIsKeptByTheDecodeOfItsThread) {
    static const QLoggingCategory jpeg("qt.gui.imageio.jpeg");
    DecodeWarnings here;
    bool otherDamaged = true;
    std::thread other([&] {
        DecodeWarnings there;
        otherDamaged = there.damaged();
    });
    qCWarning(jpeg, "Premature end of JPEG file");
    other.join();
    EXPECT_TRUE(here.damaged());
    EXPECT_EQ(here.messages(), QStringList{"Premature end of JPEG file"});
    EXPECT_FALSE(otherDamaged);
    {
        DecodeWarnings inner; // nested: the inner decode takes what happens within it
        qCWarning(jpeg, "Corrupt JPEG data: 1 extraneous bytes before marker 0xd9");
        EXPECT_FALSE(inner.damaged());
        EXPECT_EQ(inner.messages().size(), 1);
    }
    EXPECT_EQ(here.messages().size(), 1);
}

// Photos of 48 megapixels, past Qt's own 128 MiB: each is read at most kConvertPixels large, in
// its own shape, and converts. JPEG and PNG are scaled as they are read; a GIF, which Qt reads
// whole, within the raised limit.
TEST_F(PictureReaderTest, PhotosLargerThanQtsOwnLimitAreReadScaledDown) {
    constexpr int kWidth = 8000, kHeight = 6000;
    QImage photo(kWidth, kHeight, QImage::Format_RGB32);
    photo.fill(QColor(0x20, 0x60, 0xC0));
    QPainter(&photo).fillRect(0, kHeight / 2, kWidth, kHeight / 2, QColor(0xE0, 0xA0, 0x30));
    world.writeBytes(drive / "big.jpg", encoded(photo, "jpg"));
    world.writeBytes(drive / "big.png", encoded(photo, "png"));
    PaletteAnimation gif; // the same two halves, in two colours
    gif.width = kWidth;
    gif.height = kHeight;
    gif.indices.assign(std::size_t{kWidth} * kHeight, 0);
    std::fill(gif.indices.begin() + static_cast<long>(gif.indices.size() / 2), gif.indices.end(),
              1);
    gif.palettes.push_back({0x2060C0, 0xE0A030});
    world.writeBytes(drive / "big.gif", encodeAnimatedGif(gif));
    photo = QImage();

    for (const char* name : {"big.jpg", "big.png", "big.gif"}) {
        SCOPED_TRACE(name);
        const fs::path file = drive / name;
        const QImage read = loadPictureFile(host(file));
        EXPECT_LE(std::int64_t{read.width()} * read.height(), kConvertPixels);
        EXPECT_GT(std::int64_t{read.width()} * read.height(), kConvertPixels * 9 / 10);
        EXPECT_NEAR(static_cast<double>(read.width()) / read.height(), 4.0 / 3.0, 0.002);
        EXPECT_LE(channelDistance(read.pixel(10, 10) & 0xFFFFFF, 0x2060C0), 6);
        EXPECT_LE(channelDistance(read.pixel(10, read.height() - 10) & 0xFFFFFF, 0xE0A030), 6);
        ConvertOptions options;
        const DecodedLogo logo = decodeLogo(convertPictureFile(host(file), options));
        EXPECT_LE(channelDistance(logo.rgb(160, 20), 0x2060C0), 8);
        EXPECT_LE(channelDistance(logo.rgb(160, 380), 0xE0A030), 8);
    }
}

} // namespace
} // namespace tavirel::test
