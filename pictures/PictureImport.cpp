/*
 * Turns a picture on the host into the bytes of a logo: the path is checked and decoded, the
 * pixels are repacked as RGBA, and convertToLogo makes the logo. logoPicture goes the other way,
 * and gives a null picture for bytes that do not load.
 */
#include "pictures/PictureImport.h"

#include "files/FileError.h"
#include "pictures/PictureReader.h"

#include <QFile>
#include <QFileInfo>
#include <cstring>

namespace tavirel {

QImage loadPictureFile(const QString& hostPath) {
    const std::string path = hostPath.toStdString();
    const QFileInfo info(hostPath);
    // Asked before isFile(), which is false for a missing path too and would turn FileNotFound
    // into PathFileAccess.
    if (!info.exists()) throw FileError(ErrCode::FileNotFound, path);
    // A FIFO or a device would block the reader or never end: only regular files are read.
    if (!info.isFile()) throw FileError(ErrCode::PathFileAccess, path);
    QFile file(hostPath);
    if (!file.open(QIODevice::ReadOnly)) throw FileError(ErrCode::PermissionDenied, path);
    return readPicture(file, path, {.autoTransform = true, .largestPixels = kConvertPixels});
}

RgbaImage toRgba(const QImage& picture) {
    const QImage rgba = picture.convertToFormat(QImage::Format_RGBA8888);
    RgbaImage image;
    image.width = rgba.width();
    image.height = rgba.height();
    const auto rowBytes = static_cast<std::size_t>(image.width) * 4;
    image.pixels.resize(rowBytes * static_cast<std::size_t>(image.height));
    // Copied row by row because QImage decides where its rows start, while the target has no gaps:
    // at width 64 a row takes 256 bytes and row 2 starts at 512.
    for (int y = 0; y < image.height; ++y)
        std::memcpy(image.pixels.data() + rowBytes * static_cast<std::size_t>(y),
                    rgba.constScanLine(y), rowBytes);
    return image;
}

std::vector<std::uint8_t> convertPictureFile(const QString& hostPath,
                                             const ConvertOptions& options) {
    return convertToLogo(toRgba(loadPictureFile(hostPath)), options);
}

// The converter's own bytes: whole by their making.
QImage logoPicture(const std::vector<std::uint8_t>& bytes) {
    QImage picture;
    picture.loadFromData(bytes.data(), static_cast<int>(bytes.size()), "BMP");
    return picture;
}

} // namespace tavirel
