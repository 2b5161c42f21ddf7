#include "packaging/windows/IconFile.h"

#include <QBuffer>
#include <QtEndian>
#include <cstdint>

namespace tavirel {

namespace {

// Larger images are kept as PNG: a 256-pixel bitmap would be a quarter of a megabyte.
constexpr int kLargestBitmap = 48;

void put16(QByteArray& out, int value) {
    char bytes[2];
    qToLittleEndian(static_cast<std::uint16_t>(value), bytes);
    out.append(bytes, 2);
}

void put32(QByteArray& out, qsizetype value) {
    char bytes[4];
    qToLittleEndian(static_cast<std::uint32_t>(value), bytes);
    out.append(bytes, 4);
}

// A bitmap without its file header: BITMAPINFOHEADER (twice the height, for the mask that
// follows the colours), the pixels bottom-up in blue, green, red, alpha, then the mask, one bit
// a pixel, set where the pixel is fully transparent, each row padded to 32 bits.
QByteArray bitmapEntry(const QImage& image) {
    const int size = image.width();
    const int maskRow = (size + 31) / 32 * 4;
    QByteArray out;
    put32(out, 40);
    put32(out, size);
    put32(out, 2 * size);
    put16(out, 1);
    put16(out, 32);
    put32(out, 0); // uncompressed
    put32(out, size * size * 4 + maskRow * size);
    for (int i = 0; i < 4; ++i) put32(out, 0); // resolution and colour counts: unused
    for (int y = size - 1; y >= 0; --y)
        for (int x = 0; x < size; ++x) {
            const QRgb p = image.pixel(x, y);
            out.append(static_cast<char>(qBlue(p)));
            out.append(static_cast<char>(qGreen(p)));
            out.append(static_cast<char>(qRed(p)));
            out.append(static_cast<char>(qAlpha(p)));
        }
    for (int y = size - 1; y >= 0; --y) {
        QByteArray row(maskRow, '\0');
        for (int x = 0; x < size; ++x)
            if (qAlpha(image.pixel(x, y)) == 0)
                row[x / 8] = static_cast<char>(row[x / 8] | (0x80 >> (x % 8)));
        out.append(row);
    }
    return out;
}

QByteArray pngEntry(const QImage& image) {
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) return {};
    return out;
}

} // namespace

QByteArray iconFileBytes(const QList<QImage>& images) {
    if (images.isEmpty() || images.size() > 0xFFFF) return {};
    QList<QByteArray> entries;
    for (const QImage& original : images) {
        if (original.isNull() || original.width() != original.height() || original.width() > 256)
            return {};
        const QImage image = original.convertToFormat(QImage::Format_ARGB32);
        entries.append(image.width() <= kLargestBitmap ? bitmapEntry(image) : pngEntry(image));
        if (entries.last().isEmpty()) return {};
    }
    // ICONDIR, then one ICONDIRENTRY of 16 bytes for each image, then the images.
    QByteArray out;
    put16(out, 0);
    put16(out, 1); // an icon, not a cursor
    put16(out, static_cast<int>(images.size()));
    qsizetype offset = 6 + 16 * images.size();
    for (qsizetype i = 0; i < images.size(); ++i) {
        const int size = images[i].width();
        out.append(static_cast<char>(size == 256 ? 0 : size)); // 0 stands for 256
        out.append(static_cast<char>(size == 256 ? 0 : size));
        out.append('\0'); // no colour table
        out.append('\0');
        put16(out, 1);  // planes
        put16(out, 32); // bits a pixel
        put32(out, entries[i].size());
        put32(out, offset);
        offset += entries[i].size();
    }
    for (const QByteArray& entry : entries) out.append(entry);
    return out;
}

} // namespace tavirel
