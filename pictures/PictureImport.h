#pragma once

#include "bitmap/LogoConverter.h"

#include <QImage>
#include <QString>
#include <cstdint>
#include <string>
#include <vector>

namespace tavirel {

// The most pixels of a picture the converter takes: a larger one is scaled down to this as it
// is read. Every phone's and camera's photo is larger than a 640 x 400 logo needs; up to this
// size a picture is converted from its own pixels.
inline constexpr std::int64_t kConvertPixels = std::int64_t{4096} * 4096;

// Reads a picture the user dropped or chose (PNG, JPEG, GIF, BMP, any size or depth) from its
// host path, upright and at most kConvertPixels. A missing file fails with 53, anything but a
// regular file with 75 (it is never opened), and a file that does not decode whole with 481.
QImage loadPictureFile(const QString& hostPath);

// The picture's pixels as the converter takes them.
RgbaImage toRgba(const QImage& picture);

// Decodes a picture file and converts it to the bytes of a logo, without a window: what the
// dialog does when it saves, for the command line too. Failures as loadPictureFile, or
// ConvertError for options out of range.
std::vector<std::uint8_t> convertPictureFile(const QString& hostPath,
                                             const ConvertOptions& options);

// The logo's bytes as a picture, for the preview.
QImage logoPicture(const std::vector<std::uint8_t>& bytes);

} // namespace tavirel
