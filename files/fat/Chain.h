#pragma once

#include "files/fat/FatTable.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace tavirel::fat {

// What is wrong with a cluster chain, if anything.
enum class ChainFault {
    None,
    Loop,        // it comes back to a cluster it passed
    OutOfVolume, // a cluster number that is no cluster of the volume
    Unended,     // it runs into a free or bad cluster
    TooShort,    // it ends before the file's size is reached
    TooLong,     // it goes on past what the file's size needs
};

struct Chain {
    std::vector<std::uint32_t> clusters;
    ChainFault fault = ChainFault::None;
    // A free cluster the chain points at (Unended): nobody may take it, or the file would be
    // cross-linked with the new one.
    std::uint32_t dangling = 0;
};

// Follows the chain from `first` (0: an empty file). `needed`: how many clusters a file's size
// needs; none for a folder, whose chain is bounded by the largest folder FAT allows.
Chain followChain(FatTable& fat, const Geometry& g, std::uint32_t first,
                  std::optional<std::uint32_t> needed);

} // namespace tavirel::fat
