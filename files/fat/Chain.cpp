#include "files/fat/Chain.h"

#include <unordered_set>

namespace tavirel::fat {

Chain followChain(FatTable& fat, const Geometry& g, std::uint32_t first,
                  std::optional<std::uint32_t> needed) {
    Chain chain;
    if (first == 0) {
        if (needed && *needed > 0) chain.fault = ChainFault::TooShort;
        return chain;
    }
    // A folder holds at most 65536 entries of 32 bytes.
    const std::uint64_t limit =
        needed ? std::uint64_t{*needed} : (65536ull * 32 + g.clusterBytes() - 1) / g.clusterBytes();
    std::uint32_t c = first;
    std::unordered_set<std::uint32_t> seen; // only once the chain is longer than it may be
    while (true) {
        if (!g.validCluster(c)) {
            chain.fault = ChainFault::OutOfVolume;
            return chain;
        }
        if (chain.clusters.size() >= limit) {
            // Too long, or a loop: which one decides the message.
            if (seen.empty()) seen.insert(chain.clusters.begin(), chain.clusters.end());
            if (!seen.insert(c).second) {
                chain.fault = ChainFault::Loop;
                return chain;
            }
            if (seen.size() > g.clusterCount) {
                chain.fault = ChainFault::Loop;
                return chain;
            }
        }
        chain.clusters.push_back(c);
        const std::uint32_t next = fat.get(c);
        if (fat.isEnd(next)) break;
        if (next == 0 || fat.isBad(next)) {
            chain.fault = ChainFault::Unended;
            if (next == 0) chain.dangling = c;
            return chain;
        }
        c = next;
    }
    if (chain.clusters.size() > limit) {
        // A folder may be that long only if it loops, which `seen` has told by now.
        chain.fault = needed ? ChainFault::TooLong : ChainFault::Loop;
    } else if (needed && chain.clusters.size() < *needed) {
        chain.fault = ChainFault::TooShort;
    }
    return chain;
}

} // namespace tavirel::fat
