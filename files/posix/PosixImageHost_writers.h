#pragma once

#include "files/image/ImageHost.h"

#include <optional>
#include <sys/types.h>

namespace tavirel {

// A process other than this one that has the file (`device`, `inode`) open for writing, among
// the processes whose open files the user may see in /proc; none where there is no /proc.
std::optional<ImageFile::Writer> writerOf(dev_t device, ino_t inode);

} // namespace tavirel
