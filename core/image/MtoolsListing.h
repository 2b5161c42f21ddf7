#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tavirel {

// A run of consecutive clusters of a file, first and last inclusive.
using ClusterRun = std::pair<std::uint32_t, std::uint32_t>;

// One entry of a folder inside an image.
struct ImageEntry {
    std::string name;       // the program's bytes: the long name as UTF-8, or the short name's
                            // own bytes (code page 932 on a Japanese disk)
    std::string mtoolsName; // the name to give mtools for this entry
    std::string shown;      // the name as mtools prints it
    unsigned attributes = 0;
    std::uint64_t size = 0;
    bool shortOnly = false;
    std::vector<ClusterRun> chain;
};

// The entries of one folder from the output of `mattrib DIR/*` (names and attributes, in the
// folder's order) and `mdir -a DIR` (sizes, folders, which names are short names only);
// "." and ".." are left out.
std::vector<ImageEntry> parseFolder(const std::string& mattribOut, const std::string& mdirOut);

// Adds the cluster chains that `mshowfat DIR/*` printed to the entries of that folder.
void addChains(std::vector<ImageEntry>& entries, const std::string& mshowfatOut);

// mtools without a code page of its own shows a short name's bytes 0x80..0xFF as code page
// 850 characters; these turn that text back into the bytes and the bytes into that text.
std::string shortNameBytes(const std::string& shownUtf8);
std::string mtoolsText(const std::string& bytes);

bool isUtf8(const std::string& text) noexcept;
// Whether mtools would take `name` for a pattern.
bool hasPatternCharacter(const std::string& name) noexcept;

} // namespace tavirel
