#pragma once

#include <QByteArray>

class QIODevice;

namespace tavirel {

// Whether a picture file holds all the data its own structure announces, so that no reader
// fills the rest with invented or unread pixels: a bitmap as long as its header says, a PNG
// whose chunks are all there and undamaged up to IEND, a GIF whose blocks all end within the
// file. `format` is Qt's name for it ("bmp", "png", "gif"); other formats are left to their
// readers' warnings (DecodeWarnings). The device is read from the start and left at it.
bool isWholePicture(QIODevice& device, const QByteArray& format);

} // namespace tavirel
