#pragma once

#include <QImage>
#include <cstdint>
#include <string>

class QIODevice;

namespace tavirel {

// Qt's limit on one decoded picture, raised from its 128 MiB: 1 GiB holds 268 megapixels at 8
// bits a channel, and 134 at 16 (a 16-bit PNG is decoded whole).
inline constexpr int kDecodeLimitMiB = 1024;

// How a picture is read.
struct PictureReading {
    bool autoTransform = false; // turn a photo upright as its camera recorded
    // 0: the picture as the file has it. Otherwise a larger one is scaled down to at most this
    // many pixels, as it is read where the format can (JPEG, 8-bit PNG), else right after.
    std::int64_t largestPixels = 0;
};

// Decodes a picture whole through Qt's image readers, the format taken from its content. A file
// that does not decode, that holds less than it announces, or whose reader warns that data
// ended early or is corrupt fails with 481 (invalid picture) naming `name`; nothing of it is
// returned. A bitmap is decoded into a cleared picture, so a pixel its data leaves out (a run-
// length code may skip some) is colour 0, never memory that was not read.
QImage readPicture(QIODevice& device, const std::string& name, const PictureReading& how = {});

} // namespace tavirel
