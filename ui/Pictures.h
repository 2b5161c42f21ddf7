#pragma once

#include "pictures/DrivePictures.h"

#include <QString>
#include <string>

namespace tavirel {

// Names are bytes; the window shows them as text: UTF-8 when they are, else Shift-JIS (as on a
// FAT disk mounted without a character set), else with replacement characters.
QString displayName(const std::string& bytes);

} // namespace tavirel
