#include "files/FileServices.h"

#include "files/FileError.h"

namespace tavirel {

std::vector<FileHead> FileServices::listHeads(const std::string& dir, const std::string& pattern,
                                              std::size_t headBytes, const std::string& skipPrefix,
                                              const HeadFilter& wanted) {
    std::vector<FileHead> heads;
    for (std::string& name : Dir(dir + pattern)) {
        if (!skipPrefix.empty() && name.rfind(skipPrefix, 0) == 0) continue;
        FileHead head{std::move(name), std::vector<std::uint8_t>(headBytes)};
        try {
            OpenForRead(dir + head.name)->readAt(0, head.bytes.data(), headBytes);
        } catch (const FileError&) {
            continue; // a file that cannot be read is not offered
        }
        if (wanted && !wanted(head.bytes)) continue;
        heads.push_back(std::move(head));
    }
    return heads;
}

bool isPresent(FileServices& fs, const std::string& path) {
    if (path.empty()) return false;
    try {
        return !fs.Dir(path).empty();
    } catch (const FileError&) {
        return false;
    }
}

} // namespace tavirel
