#pragma once

#include "files/image/ImageHost.h"

#include <string>

namespace tavirel {

// The name for a converted copy of the image at `path` that a message suggests: the image's
// name with `extension` (".vdi") in place of its own, or with "-2", "-3", ... before it where
// such a file is there already, so that the suggested command never writes over a file.
std::string copyNameFor(ImageHost& host, const std::string& path, const std::string& extension);

} // namespace tavirel
