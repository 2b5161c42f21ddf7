#pragma once

#include <functional>
#include <string>

namespace tavirel::posix {

// What an environment variable holds; empty when it is not set.
using EnvironmentLookup = std::function<std::string(const char* name)>;

// The folder the program takes for its own: the one its drives/ table, Tavirel.ini and its
// frame files lie in, and the program directory the core sees. It is the executable's folder,
// as on Windows, unless the program is installed. An installed program lies in a folder named
// bin (/usr/bin, /usr/local/bin, ~/.local/bin, PREFIX/bin), which it shares with other programs
// and usually cannot write; it then keeps its files in its configuration folder,
// $XDG_CONFIG_HOME/tavirel, or ~/.config/tavirel where that variable is unset or not absolute.
// `home` stands in for HOME when that is unset.
std::string programFolderFor(const std::string& executableDir, const EnvironmentLookup& env,
                             const std::string& home);

// The program folder of this process. The configuration folder is made (mode 0700) when it
// is missing, so that the first Tavirel.ini can be written into it; a folder that cannot be
// made shows later, as the file that cannot be written there.
std::string programFolder();

} // namespace tavirel::posix
