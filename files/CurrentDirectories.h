#pragma once

#include "files/DosPath.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tavirel {

// The current drive, and the current directory kept for each drive, as Windows keeps them:
// a text without a drive is on the current drive, one that does not start at the root goes on
// from that drive's current directory.
class CurrentDirectories {
public:
    explicit CurrentDirectories(char drive = 'Z') : drive_(drive) {}
    // The full path that `text` names (FileError 52 for a text that names no drive).
    DosPath full(std::string_view text) const;
    // `dir` becomes the current directory of its drive, and its drive the current drive.
    void makeCurrent(const DosPath& dir);
    // The current directory of `drive` (0: the current drive), ending in "\".
    std::string of(char drive) const;

private:
    std::vector<std::string> componentsOf(char drive) const;
    char drive_;
    std::map<char, std::vector<std::string>> dirs_;
};

} // namespace tavirel
