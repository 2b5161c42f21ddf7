#pragma once

#include "core/FileServices.h"

#include <string>
#include <string_view>
#include <vector>

namespace tavirel::posix {

// FileServices::listHeads on the host folder `dirHost`, with one descriptor for the folder and
// every call on an entry made relative to it: names that cannot match cost no call at all, and
// a regular file costs one open, one read, one look at its DOS attributes where `wanted` takes
// its head (none on a file system that holds no attributes) and one close; a link one status
// before and one after the open. It lists exactly what Dir and OpenForRead would: the normal
// regular files matching `wildcard`, hidden and system ones left out.
std::vector<FileHead> listHeads(const std::string& dirHost, std::string_view wildcard,
                                std::size_t headBytes, std::string_view skipPrefix,
                                const HeadFilter& wanted = {});

} // namespace tavirel::posix
