/*
 * Builds a name from the path's stem and the new extension, then tries "-2" to "-99" until the
 * host reports one as missing.
 */
#include "files/image/CopyName.h"

namespace tavirel {

std::string copyNameFor(ImageHost& host, const std::string& path, const std::string& extension) {
    const auto dot = path.find_last_of('.');
    const auto slash = path.find_last_of("/\\");
    // A dot before the last slash belongs to a folder: "a.b/disk" keeps its whole path as stem.
    const bool named = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    const std::string stem = named ? path.substr(0, dot) : path;
    for (int n = 1; n < 100; ++n) {
        const std::string name = stem + (n == 1 ? "" : "-" + std::to_string(n)) + extension;
        int error = 0;
        if (host.kindOf(name, error) == ImageHost::Kind::Missing) return name;
    }
    return stem + "-copy" + extension;
}

} // namespace tavirel
