#pragma once

#include <string>
#include <vector>

namespace tavirel::posix {

// The names in the host folder `dirHost` (a real path) of the normal files that match
// `wildcard` ignoring case, in the folder's own order: regular files only, and neither hidden
// nor system ones. Names that hold a "\\" cannot be named in a DOS path and are left out.
std::vector<std::string> normalFiles(const std::string& dirHost, const std::string& wildcard);

// The subdirectories of the host folder `host`, sorted as a directory list box shows them;
// `dos` names the folder in a failure.
std::vector<std::string> subdirectories(const std::string& host, const std::string& dos);

} // namespace tavirel::posix
