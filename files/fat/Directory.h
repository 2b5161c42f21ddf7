#pragma once

#include "files/fat/DosTime.h"
#include "files/fat/Names.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tavirel::fat {

namespace FatAttr {
inline constexpr std::uint8_t ReadOnly = 0x01;
inline constexpr std::uint8_t Hidden = 0x02;
inline constexpr std::uint8_t System = 0x04;
inline constexpr std::uint8_t Label = 0x08;
inline constexpr std::uint8_t Directory = 0x10;
inline constexpr std::uint8_t Archive = 0x20;
inline constexpr std::uint8_t LongName = 0x0F;
} // namespace FatAttr

// One file or folder of a directory: its short entry and the long name before it.
struct DirEntry {
    std::string name;                    // as handed around (Names.h)
    std::string shortText;               // the short name, case bits applied
    std::string foldedName, foldedShort; // both folded for comparing (Names.h)
    ShortName shortName{};
    bool hasLong = false;
    bool nameable = true; // false for a name no DOS path can spell (it holds "\" or "*")
    std::uint8_t attributes = 0;
    std::uint8_t caseBits = 0;
    std::uint32_t firstCluster = 0;
    std::uint32_t size = 0;
    std::uint32_t slot = 0;      // the short entry's place, in 32-byte entries from the start
    std::uint32_t firstSlot = 0; // where its long name's entries start (slot when it has none)
    DosTime written;             // the last write's date and time

    bool isDirectory() const { return (attributes & FatAttr::Directory) != 0; }
};

// A directory read whole: its bytes as on the disk and the entries parsed from them.
struct Directory {
    std::uint32_t firstCluster = 0;      // 0: the fixed root folder of FAT12 and FAT16
    std::vector<std::uint32_t> clusters; // where it lies; empty for the fixed root
    std::vector<std::uint8_t> bytes;
    std::vector<DirEntry> entries;
    std::string label; // the root's volume label entry, if any
    bool hasLabel = false;
    std::uint32_t endSlot = 0; // the first entry marked as the end (all after it are free)
    // The entries by folded name, made when the folder is parsed, so that a lookup costs the
    // same in a folder of ten files and of twenty thousand: the folded long names of the
    // entries that have one, and every folded short name, each to its entries' indices.
    std::unordered_map<std::string, std::vector<std::uint32_t>> byLong, byShort;

    std::uint32_t slotCount() const { return static_cast<std::uint32_t>(bytes.size() / 32); }
    // Whether the entry at `slot` may be taken for a new one.
    bool isFree(std::uint32_t slot) const;
};

// Parses `dir.bytes` into its entries, in one pass. "." and ".." are left out; a long name
// whose entries are out of order or whose checksum does not match its short entry is ignored,
// as Windows ignores it, and the short name stands.
// FAT12 and FAT16 keep no high half of a cluster number (`fat32` false): it is not read.
void parseDirectory(Directory& dir, bool isRoot, bool fat32);

// The entry `name` names: the exact long or short name first, then the one that matches
// ignoring case; null for none.
const DirEntry* findEntry(const Directory& dir, std::string_view name);
// Whether an entry of the folder has the short name `folded` (foldShort).
bool holdsShortName(const Directory& dir, const std::string& folded);

// The entries of a new file or folder: its long name's entries, then the short entry.
using RawEntry = std::array<std::uint8_t, 32>;
std::vector<RawEntry> entrySet(const NewNames& names, std::uint8_t attributes,
                               std::uint32_t firstCluster, std::uint32_t size, const DosTime& now);

// The fields of a short entry that a change rewrites.
void setCluster(std::uint8_t* entry, std::uint32_t cluster);
void setSize(std::uint8_t* entry, std::uint32_t size);
void setWriteTime(std::uint8_t* entry, const DosTime& now);

} // namespace tavirel::fat
