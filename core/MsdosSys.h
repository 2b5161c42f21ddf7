#pragma once

#include "bitmap/BootTiming.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tavirel {

class FileServices;

// What the MSDOS.SYS of a Windows 95 disk says, as the installation and the boot screen read
// it: its [Paths] (where Windows lies) and its [Options] (how it starts). Windows keeps the
// file hidden, system and read-only; reading it needs none of that cleared, and it is never
// written.
struct MsdosSys {
    struct Option {
        std::string key;   // upper-cased
        std::string value; // trimmed, without its comment
        std::string line;  // the whole line, trimmed, comment and all
    };

    bool hasPaths = false;                    // a [Paths] section, even an empty one
    std::map<std::string, std::string> paths; // its entries, keys upper-cased; the last wins
    std::vector<Option> options;              // [Options], in the order of the file

    // The value of the first line of [Options] that sets `key` (any case).
    std::optional<std::string> option(const std::string& key) const;
    // The line of [Options] that switches the boot logo off ("Logo=0"), as it stands.
    std::optional<std::string> logoSwitchOffLine() const;
};

// Reads the MSDOS.SYS in `root` ("C:\"). A missing or unreadable file fails. The MSDOS.SYS of
// MS-DOS is a program of some tens of kilobytes, not text: a file larger than any Windows 95
// one says nothing.
MsdosSys readMsdosSys(FileServices& fs, const std::string& root);

// The line of MSDOS.SYS in `root` that switches the boot logo off, as it stands in the file;
// nothing when the file shows the logo. A missing file fails.
std::optional<std::string> logoSwitchOffLine(FileServices& fs, const std::string& root);

// The value of `key` (any case) in [Options] of MSDOS.SYS in `root`, trimmed and without its
// comment, from the first line that sets it; nothing when no line does. A missing file fails.
std::optional<std::string> bootOption(FileServices& fs, const std::string& root,
                                      const std::string& key);

// The timing that MSDOS.SYS in `root` asks for: BootDelay=N seconds and Logo=0 of its
// [Options]. A missing or unreadable file, or a BootDelay that is not a number of seconds,
// keeps the defaults.
BootTiming readBootTiming(FileServices& fs, const std::string& root);

} // namespace tavirel
