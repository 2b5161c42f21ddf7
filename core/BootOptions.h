#pragma once

#include <optional>
#include <string>

namespace tavirel {

class FileServices;
class MainWindowPort;
struct Module1;

// The line of MSDOS.SYS in `root` that switches the boot logo off ("Logo=0" in [Options]),
// as it stands in the file; nothing when the file is absent or shows the logo.
std::optional<std::string> logoSwitchOffLine(FileServices& fs, const std::string& root);

// The value of `key` (any case) in [Options] of MSDOS.SYS in `root`, trimmed and without its
// comment, from the first line that sets it; nothing when no line does. A missing file fails.
std::optional<std::string> bootOption(FileServices& fs, const std::string& root,
                                      const std::string& key);

// Tells the user once, at start-up, that no logo will be seen while MSDOS.SYS switches it off.
void warnIfLogoSwitchedOff(FileServices& fs, const Module1& m, MainWindowPort& window);

} // namespace tavirel
