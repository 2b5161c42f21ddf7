#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tavirel {

// A DOS path text taken apart: the drive letter (upper case) and the components below the
// drive's root, with "." and ".." already applied. ".." at the root stays at the root, as on
// Windows, so a parsed path can never name anything above its drive.
struct DosPath {
    char drive = 0;
    std::vector<std::string> components;

    std::string text() const; // "C:\A\B" or "C:\" for the root
};

// Parses `text`. A text without a drive uses `currentDrive`; a text that does not start at the
// root continues from `currentDir` (components below the root of that drive). Both "\" and "/"
// separate components, as on Windows. Throws FileError(52) for a text that names no drive
// letter A to Z or holds a NUL.
using CurrentDirOf = std::function<std::vector<std::string>(char drive)>;
DosPath parseDosPath(std::string_view text, char currentDrive, const CurrentDirOf& currentDirOf);

// Directory texts end in "\"; this appends one unless it is already there.
std::string withBackslash(std::string dir);

// Case-insensitive comparison as FAT does it (ASCII letters only; other bytes exactly).
bool equalsIgnoringCase(std::string_view a, std::string_view b) noexcept;

// DOS wildcard match ("*" and "?"), ignoring case.
bool matchesWildcard(std::string_view pattern, std::string_view name) noexcept;

} // namespace tavirel
