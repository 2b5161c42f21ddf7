// Run by scripts/package-windows inside a copy of the packed folder, under Wine: the packed
// Qt reads each kind of picture the converter takes (PNG and BMP are built into Qt, JPEG and
// GIF need their plugins in imageformats/), and the converter turns each into a logo.
// `tavirel-picture-check DIR` writes the pictures into DIR and says what became of each.
// `tavirel-picture-check --same A B` says whether the first pictures of A and B (a GIF of the
// packed program's and the one the Linux build draws) have the same pixels.
#include "files/FileError.h"
#include "pictures/PictureImport.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

namespace {

// The classic 1 x 1 transparent GIF: Qt reads GIF but cannot write it.
const unsigned char kGif[] = {'G',  'I',  'F',  '8',  '9',  'a',  0x01, 0x00, 0x01, 0x00, 0x80,
                              0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x21, 0xF9, 0x04,
                              0x01, 0x00, 0x00, 0x00, 0x00, 0x2C, 0x00, 0x00, 0x00, 0x00, 0x01,
                              0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3B};

// 0 where the first pictures of both files have the same size and colours, pixel for pixel.
int compareFirstPictures(const char* a, const char* b) {
    const QImage first = QImage(QString::fromLocal8Bit(a)).convertToFormat(QImage::Format_RGB32);
    const QImage second = QImage(QString::fromLocal8Bit(b)).convertToFormat(QImage::Format_RGB32);
    if (first.isNull() || second.isNull()) {
        std::printf("%s cannot be read\n", first.isNull() ? a : b);
        return EXIT_FAILURE;
    }
    if (first.size() != second.size()) {
        std::printf("%dx%d, not %dx%d\n", first.width(), first.height(), second.width(),
                    second.height());
        return EXIT_FAILURE;
    }
    long differ = 0;
    for (int y = 0; y < first.height(); ++y)
        for (int x = 0; x < first.width(); ++x) differ += first.pixel(x, y) != second.pixel(x, y);
    std::printf("%dx%d, %ld pixels differ\n", first.width(), first.height(), differ);
    return differ == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
}

unsigned at32(const std::vector<std::uint8_t>& b, std::size_t i) {
    return unsigned{b.at(i)} | unsigned{b.at(i + 1)} << 8 | unsigned{b.at(i + 2)} << 16 |
           unsigned{b.at(i + 3)} << 24;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv); // the plugins are found beside the program
    if (argc == 4 && std::strcmp(argv[1], "--same") == 0)
        return compareFirstPictures(argv[2], argv[3]);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIR | --same PICTURE PICTURE\n", argv[0]);
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    QImage photo(64, 48, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x) photo.setPixel(x, y, qRgb(x * 4, y * 5, 128));
    struct Picture {
        const char* name;
        QSize size;
    };
    const Picture pictures[] = {{"photo.png", {64, 48}},
                                {"photo.jpg", {64, 48}},
                                {"photo.bmp", {64, 48}},
                                {"dot.gif", {1, 1}}};
    bool written = true;
    for (const char* name : {"photo.png", "photo.jpg", "photo.bmp"})
        written = photo.save(dir + "/" + name) && written;
    QFile gif(dir + "/dot.gif");
    written = gif.open(QIODevice::WriteOnly) &&
              gif.write(reinterpret_cast<const char*>(kGif), sizeof kGif) == sizeof kGif &&
              gif.flush() && written;
    gif.close();
    if (!written) {
        std::fprintf(stderr, "%s: cannot write the pictures into %s\n", argv[0], argv[1]);
        return 1;
    }
    int failures = 0;
    for (const Picture& picture : pictures) {
        const QString path = dir + "/" + picture.name;
        try {
            const QImage read = tavirel::loadPictureFile(path);
            const std::vector<std::uint8_t> logo =
                tavirel::convertPictureFile(path, tavirel::ConvertOptions{});
            const bool right = read.size() == picture.size && logo.size() > 54 && logo[0] == 'B' &&
                               logo[1] == 'M' && at32(logo, 18) == 320 && at32(logo, 22) == 400;
            std::printf("%s: %dx%d, logo of %zu bytes%s\n", picture.name, read.width(),
                        read.height(), logo.size(), right ? "" : ": WRONG");
            if (!right) ++failures;
        } catch (const tavirel::FileError& e) {
            std::printf("%s: not read: %s\n", picture.name, e.what());
            ++failures;
        } catch (const std::exception& e) {
            std::printf("%s: not converted: %s\n", picture.name, e.what());
            ++failures;
        }
    }
    return failures == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
}
