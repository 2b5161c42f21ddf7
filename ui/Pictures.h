#pragma once

#include <QImage>
#include <QString>
#include <string>

namespace tavirel {

class FileServices;

// Decodes a bitmap file through Qt's image reader; a file that does not decode is a failure
// with a code (481, invalid picture), never an empty picture.
QImage decodePicture(FileServices& fs, const std::string& path);

// Names are bytes; the window shows them as text: UTF-8 when they are, else Shift-JIS (as on a
// FAT disk mounted without a character set), else with replacement characters.
QString displayName(const std::string& bytes);

} // namespace tavirel
