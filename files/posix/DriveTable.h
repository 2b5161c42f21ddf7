#pragma once

#include "files/FileServices.h"

#include <array>
#include <map>
#include <string>
#include <vector>

namespace tavirel::posix {

// The drive letters of the host-folder services. The folder drives/ beside the program holds
// one entry per drive, named by its letter: a symbolic link (or a directory) to the host
// folder that is the drive's root. Z: is the host root unless drives/z says otherwise, a
// letter without an entry is no drive, and an entry whose target is missing is a drive that
// is not ready. A mapping made for one run (--drive) comes before drives/.
class DriveTable {
public:
    explicit DriveTable(std::string programHostDir);
    void map(char letter, std::string hostDir) { mapped_[letter] = std::move(hostDir); }
    // The entry that stands for `letter`, or empty when there is no such drive.
    std::string entry(char letter) const;
    // The host folder that is the root of `letter`; fails with 68 (no such drive) or 71.
    std::string root(char letter) const;
    std::vector<DriveInfo> drives() const;
    // The program's directory as a DOS path: on the drive whose root holds it most closely.
    std::string programDirectory() const;

private:
    // What entry() gives for each letter A to Z, from one read of drives/.
    std::array<std::string, 26> entries() const;
    // The entry for `letter` when `present` tells which names drives/ holds: a mapping for the
    // run first, then the lower-case name, then the upper-case one; Z: is the host root.
    template <typename Present> std::string pick(char letter, Present present) const;

    std::string programHostDir_;
    std::string drivesDir_;
    std::map<char, std::string> mapped_;
};

} // namespace tavirel::posix
