#pragma once

#include <string>

namespace tavirel::posix {

// What a replaced file is to hold: the bytes given, or everything a descriptor has to read.
struct NewContent {
    const std::string* bytes = nullptr;
    int fd = -1;
};

enum class IfPresent { Replace, Keep };

// Replaces the file at `host` whole or not at all: the new content is written beside it,
// flushed when `durable`, and renamed over it. What the user set on the old file stays: its
// mode, its owner (where we may set it) and its extended attributes (the DOS attributes among
// them); a symbolic link stays a link and the file it names is replaced. A read-only file or
// a directory is refused with 75. Where nothing can be created beside the file (a folder the
// user may not write in) the file itself is rewritten in place, as Windows would. With Keep,
// a file that is already there is never replaced, whatever its attributes (58).
void replaceFile(const std::string& host, const NewContent& content, bool durable,
                 IfPresent ifPresent, const std::string& dos);

} // namespace tavirel::posix
