#pragma once

#include "files/fat/Geometry.h"
#include "files/fat/Storage.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace tavirel::fat {

// The file allocation table of a volume. Reads come from the active copy, a few sectors at a
// time as they are needed, and are kept; nothing holds the whole table, so memory follows what
// was read, not the size of the volume. A change is kept in memory until writeChanges() writes
// every changed sector to each copy alike, so the copies never differ by what this program
// wrote.
class FatTable {
public:
    FatTable(const Geometry& geometry, std::string name);

    void attach(Storage* storage) { storage_ = storage; }

    // The entry of `cluster` (FAT32: its low 28 bits).
    std::uint32_t get(std::uint32_t cluster);
    // Sets the entry of a cluster of the volume; FAT32 keeps the entry's top four bits.
    void set(std::uint32_t cluster, std::uint32_t value);
    // Every value from the end range on ends a chain (FAT12 0xFF8..0xFFF, FAT16 0xFFF8..0xFFFF,
    // FAT32 0x0FFFFFF8..0x0FFFFFFF), not only the one this program writes.
    bool isEnd(std::uint32_t value) const { return value >= endMin_; }
    bool isBad(std::uint32_t value) const { return value == endMin_ - 1; }
    std::uint32_t endMark() const { return endMark_; }

    // Whether every copy holds the same bytes as the active one; where one differs, it is
    // made to take the active copy's bytes at the next writeChanges(). Read in passes of a few
    // sectors, none of them kept.
    bool copiesAgree();
    // Writes every changed sector to every copy (no flush).
    void writeChanges();
    bool changed() const { return !dirty_.empty(); }
    // Free clusters, counted in passes over the active copy as it is now with the changes.
    std::uint32_t countFree();

    // The sectors a change will overwrite: the one that holds `cluster`'s entry is watched
    // until forgetWatched().
    void watch(std::uint32_t cluster);
    // Whether every watched sector holds on the disk what this program read there or wrote
    // there since; false where another program wrote it meanwhile.
    bool watchedUnchanged();
    void forgetWatched() { watched_.clear(); }

    // How many bytes of the table are held in memory.
    std::size_t heldBytes() const { return chunks_.size() * chunkBytes_; }

private:
    std::uint8_t* byteAt(std::uint64_t at);
    void modify(std::uint64_t at, std::uint8_t value);
    std::vector<std::uint8_t>& chunk(std::uint64_t index);
    std::uint64_t byteOf(std::uint32_t cluster) const;
    std::size_t sectorBytes() const { return g_.bytesPerSector; }
    // The bytes of one sector as the table holds it now.
    const std::uint8_t* sector(std::uint64_t s);
    void readActive(std::uint64_t firstSector, std::uint64_t sectors, std::uint8_t* out);

    Geometry g_;
    std::string name_;
    Storage* storage_ = nullptr;
    std::uint64_t chunkBytes_;
    std::unordered_map<std::uint64_t, std::vector<std::uint8_t>> chunks_; // read so far
    std::set<std::uint64_t> dirty_;                             // sectors changed, not written
    std::map<std::uint64_t, std::vector<std::uint8_t>> before_; // dirty sectors as read
    std::set<std::uint64_t> watched_;
    bool alike_ = false;  // copiesAgree found the copies alike, or they were made alike since
    bool making_ = false; // copiesAgree found a difference that the next write mends
    std::uint32_t endMin_;
    std::uint32_t endMark_;
};

} // namespace tavirel::fat
