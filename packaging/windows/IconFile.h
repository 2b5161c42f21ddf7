#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>

namespace tavirel {

// The bytes of a Windows icon file (.ico) holding each image, square and 1 to 256 pixels wide,
// in the order given: 32-bit pixels with their transparency, as the classic bitmap with its
// mask up to 48 pixels and as PNG above, the way Windows' own icons are kept. Empty for an
// image it cannot hold.
QByteArray iconFileBytes(const QList<QImage>& images);

} // namespace tavirel
