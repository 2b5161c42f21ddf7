#include "pictures/PictureReader.h"

#include "files/FileError.h"
#include "pictures/DecodeWarnings.h"
#include "pictures/WholePicture.h"

#include <QImageReader>
#include <cmath>

namespace tavirel {

namespace {

std::int64_t areaOf(QSize size) {
    return std::int64_t{size.width()} * size.height();
}

// The size of the same shape with at most `pixels` pixels.
QSize shrunkTo(QSize size, std::int64_t pixels) {
    const double factor =
        std::sqrt(static_cast<double>(pixels) / static_cast<double>(areaOf(size)));
    return {std::max(1, static_cast<int>(size.width() * factor)),
            std::max(1, static_cast<int>(size.height() * factor))};
}

// A picture of the format and size the reader announces, cleared; null when the reader does
// not say or it would pass the limit.
QImage clearedPicture(QImageReader& reader, QSize size) {
    const QImage::Format format = reader.imageFormat();
    if (format == QImage::Format_Invalid || size.isEmpty()) return {};
    const int depth = QImage::toPixelFormat(format).bitsPerPixel();
    if (areaOf(size) * depth / 8 > std::int64_t{kDecodeLimitMiB} * 1024 * 1024) return {};
    QImage picture(size, format);
    if (picture.isNull()) return {};
    if (picture.format() == QImage::Format_Indexed8 || picture.depth() < 8)
        picture.fill(0u);
    else
        picture.fill(Qt::black);
    return picture;
}

} // namespace

QImage readPicture(QIODevice& device, const std::string& name, const PictureReading& how) {
    const auto refuse = [&name] { return FileError(ErrCode::InvalidPicture, name); };
    QImageReader::setAllocationLimit(kDecodeLimitMiB);
    DecodeWarnings warnings;
    const QByteArray format = QImageReader::imageFormat(&device);
    if (format.isEmpty() || !isWholePicture(device, format)) throw refuse();
    QImageReader reader(&device, format);
    reader.setAutoTransform(how.autoTransform);
    const QSize size = reader.size();
    const bool large = how.largestPixels > 0 && size.isValid() && areaOf(size) > how.largestPixels;
    // Qt's PNG reader scales while it reads only 8-bit pictures; a 16-bit one it would decode
    // whole and then scale, at twice the memory of decoding it whole.
    if (large && reader.supportsOption(QImageIOHandler::ScaledSize) &&
        QImage::toPixelFormat(reader.imageFormat()).bitsPerPixel() <= 32)
        reader.setScaledSize(shrunkTo(size, how.largestPixels));

    QImage picture;
    if (format == "bmp") {
        // Qt's bitmap reader leaves the rows it does not reach, and the pixels a run-length
        // code skips, as the memory held; it reuses a picture of the right size and format.
        picture = clearedPicture(reader, size);
        if (picture.isNull()) throw refuse();
    }
    if (!reader.read(&picture) || picture.isNull() || warnings.damaged()) throw refuse();
    if (how.largestPixels > 0 && areaOf(picture.size()) > how.largestPixels) {
        // Smooth scaling works on premultiplied 8-bit colours and would first make a whole
        // copy in them; from 16 bits or unpremultiplied 8 Qt converts in place.
        if (picture.depth() > 8)
            picture.convertTo(picture.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                        : QImage::Format_RGB32);
        picture = picture.scaled(shrunkTo(picture.size(), how.largestPixels), Qt::IgnoreAspectRatio,
                                 Qt::SmoothTransformation);
    }
    return picture;
}

} // namespace tavirel
