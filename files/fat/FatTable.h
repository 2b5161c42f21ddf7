#pragma once

#include "files/fat/Geometry.h"
#include "files/fat/Storage.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tavirel::fat {

// The file allocation table of a volume. Reads come from the active copy, sector by sector as
// they are needed; a change is kept in memory until writeChanges() writes every changed sector
// to each copy alike, so the copies never differ by what this program wrote.
class FatTable {
public:
    FatTable(const Geometry& geometry, std::string name);

    void attach(Storage* storage) { storage_ = storage; }

    // The entry of `cluster` (FAT32: its low 28 bits).
    std::uint32_t get(std::uint32_t cluster);
    void set(std::uint32_t cluster, std::uint32_t value);
    bool isEnd(std::uint32_t value) const { return value >= endMin_; }
    bool isBad(std::uint32_t value) const { return value == endMin_ - 1; }
    std::uint32_t endMark() const { return endMark_; }

    // Reads the whole active copy (for a scan or an allocation).
    void loadAll();
    // Whether every copy holds the same bytes as the active one; where one differs, it is
    // made to take the active copy's bytes at the next writeChanges().
    bool copiesAgree();
    // Writes every changed sector to every copy (no flush).
    void writeChanges();
    bool changed() const { return !dirty_.empty(); }
    std::uint32_t countFree();

private:
    void load(std::uint64_t sector);
    std::size_t byteOf(std::uint32_t cluster) const;

    Geometry g_;
    std::string name_;
    Storage* storage_ = nullptr;
    std::vector<std::uint8_t> bytes_;
    std::vector<bool> loaded_;
    std::vector<std::uint64_t> dirty_; // sectors, in the order they changed
    std::vector<bool> isDirty_;
    bool checked_ = false; // copiesAgree has compared the copies
    bool alike_ = false;   // and they are alike, or made alike since
    std::uint32_t endMin_;
    std::uint32_t endMark_;
};

} // namespace tavirel::fat
