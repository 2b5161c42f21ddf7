#pragma once

#include "files/FileServices.h"

#include <string>
#include <string_view>
#include <vector>

namespace tavirel::posix {

class DriveRoot;

// FileServices::listHeads on the folder `rel` beneath `root`, with one descriptor for the folder
// and every call on an entry made relative to it: names that cannot match cost no call at all, and
// a regular file costs one open, one read, one look at its DOS attributes where `wanted` takes
// its head (none on a file system that holds no attributes) and one close; a link one status
// before and one after the open, each beneath the root. It lists exactly what Dir and
// OpenForRead would: the normal regular files matching `wildcard`, hidden and system ones and
// links that lead out of the drive left out.
std::vector<FileHead> listHeads(const DriveRoot& root, const std::string& rel,
                                std::string_view wildcard, std::size_t headBytes,
                                std::string_view skipPrefix, const HeadFilter& wanted = {});

} // namespace tavirel::posix
