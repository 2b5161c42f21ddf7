#pragma once

#include "bitmap/LogoConverter.h"

#include <QImage>
#include <QString>
#include <string>
#include <vector>

namespace tavirel {

// Reads a picture the user dropped or chose (PNG, JPEG, GIF, BMP, any size or depth) from its
// host path. A missing file fails with 53, anything but a regular file with 75 (it is never
// opened), and a file that does not decode with 481.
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
