#pragma once

#include <string>

namespace tavirel::posix {

class DriveRoot;

// What a replaced file is to hold: the bytes given, or everything a descriptor has to read.
struct NewContent {
    const std::string* bytes = nullptr;
    int fd = -1;
};

enum class IfPresent { Replace, Keep };

// Replaces the file `rel` beneath `root` whole or not at all: the new content is written beside
// it, flushed when `durable`, and renamed over it. What the user set on the old file stays: its
// mode, its owner (where we may set it) and its extended attributes (the DOS attributes among
// them); a symbolic link stays a link and the file it names is replaced, as long as it lies
// beneath the root (a link that leads out of the drive is refused, and nothing is written). A
// read-only file or a directory is refused with 75. Where nothing can be created beside the
// file (a folder the user may not write in) the file itself is rewritten in place, as Windows
// would. With Keep, a file that is already there is never replaced, whatever its attributes (58).
void replaceFile(const DriveRoot& root, const std::string& rel, const NewContent& content,
                 bool durable, IfPresent ifPresent, const std::string& dos);

// How many times new content was flushed to the disk (fsync) before it took a file's place,
// since the program started. A replace that lost its flush looks just like one that has it
// until the power fails; this count is how the tests tell them apart.
unsigned long flushesBeforeReplace();

} // namespace tavirel::posix
