/*
 * Answers whether a path finds anything, counting a listing that fails as not present.
 */
#include "core/FileServices.h"

#include "core/FileError.h"

namespace tavirel {

bool isPresent(FileServices& fs, const std::string& path) {
    if (path.empty()) return false;
    try {
        return !fs.Dir(path).empty();
    } catch (const FileError&) {
        return false;
    }
}

} // namespace tavirel
