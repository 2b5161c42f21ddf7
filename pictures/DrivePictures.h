#pragma once

#include <QImage>
#include <cstdint>
#include <functional>
#include <string>

namespace tavirel {

class FileServices;

// Decodes a file of the file services (a logo, a frame, a bitmap on a drive) as it is, through
// readPicture: a file that does not decode whole fails with 481 (invalid picture), never an
// empty picture, and its failures to open keep their own codes.
QImage decodePicture(FileServices& fs, const std::string& path);

// How wide decodePicture finds a file: what the session asks of a wait logo that no logo
// header vouches for.
std::function<std::int32_t(const std::string& path)> decodedWidth(FileServices& fs);

} // namespace tavirel
