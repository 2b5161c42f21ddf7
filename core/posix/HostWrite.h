#pragma once

#include "core/FileServices.h"

#include <string>

namespace tavirel {

// Writes `data` as the whole of the host file `host` (DOS name `dos` for failures), with the
// rules of FileCopy: a read-only target or a directory is refused (75); Replace writes a new
// file beside the target, flushes it and renames it over the target; Scratch rewrites an
// existing target in place. Used where the bytes come from another drive's backend (a logo in
// a disk image copied to the frame files beside the program).
void writeHostFile(const std::string& host, const std::string& data, CopyMode mode,
                   const std::string& dos);

} // namespace tavirel
