#pragma once

#include <string>
#include <vector>

namespace tavirel::posix {

class DriveRoot;

// The names in the folder `rel` beneath `root` of the normal files that match `wildcard`
// ignoring case, in the folder's own order: regular files only, and neither hidden nor system
// ones. Names that hold a "\\" cannot be named in a DOS path and are left out, and so are links
// that lead out of the drive (they name no file of it), except a link named `anywhere`, which
// is looked through wherever it leads. A folder that cannot be read, or lies outside, lists
// nothing.
std::vector<std::string> normalFiles(const DriveRoot& root, const std::string& rel,
                                     const std::string& wildcard, const std::string& anywhere = {});

// The subdirectories of the folder `rel` beneath `root`, sorted as a directory list box shows
// them, links to folders inside the drive among them; `dos` names the folder in a failure.
std::vector<std::string> subdirectories(const DriveRoot& root, const std::string& rel,
                                        const std::string& dos);

} // namespace tavirel::posix
