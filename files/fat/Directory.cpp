/*
 * Turns the raw 32-byte slots of a FAT directory into searchable entries, and builds raw slots for
 * new ones. parseDirectory must run after the bytes are loaded, since it fills the entry list, the
 * end slot and the two name indexes that findEntry, holdsShortName and isFree rely on. entrySet
 * goes the other way and lays out long-name pieces in the order the parser expects. The setters
 * patch single fields in raw bytes and leave any parsed entry as it was.
 */
#include "files/fat/Directory.h"

#include "files/fat/Bytes.h"

#include <algorithm>
#include <cstring>

namespace tavirel::fat {

namespace {

// Where a long-name entry keeps its thirteen UTF-16 units.
constexpr std::array<std::size_t, 13> kUnitAt{1, 3, 5, 7, 9, 14, 16, 18, 20, 22, 24, 28, 30};

// Bytes below 0x20 must be ruled out first: strchr also finds the string's closing NUL, so a zero
// byte would match there too. Bytes from 0x80 up pass, so UTF-8 names are accepted.
bool unnameable(std::string_view name) {
    return name.empty() || std::any_of(name.begin(), name.end(), [](char c) {
               const auto u = static_cast<unsigned char>(c);
               return u < 0x20 || std::strchr("\"*/:<>?\\|", u) != nullptr;
           });
}

} // namespace

bool Directory::isFree(std::uint32_t slot) const {
    // Slots past the end mark may still hold old bytes, so their content is not consulted. This
    // test also keeps a slot beyond the buffer from being read.
    if (slot >= endSlot) return true;
    return bytes[std::size_t{slot} * 32] == 0xE5;
}

// A long name precedes its short entry, last piece first. parts, expect, sum and setStart carry it
// from slot to slot until that short entry comes; a deleted slot, a label or a dot entry in
// between drops it through forget.
void parseDirectory(Directory& dir, bool isRoot, bool fat32) {
    dir.entries.clear();
    dir.hasLabel = false;
    dir.label.clear();
    dir.endSlot = dir.slotCount();
    dir.byLong.clear();
    dir.byShort.clear();
    std::vector<std::u16string> parts; // a long name's pieces, by their order number
    std::uint32_t expect = 0;          // the order number the next piece must have
    std::uint8_t sum = 0;
    std::uint32_t setStart = 0;
    const auto forget = [&] {
        parts.clear();
        expect = 0;
    };
    for (std::uint32_t slot = 0; slot < dir.slotCount(); ++slot) {
        const std::uint8_t* e = dir.bytes.data() + std::size_t{slot} * 32;
        if (e[0] == 0x00) {
            dir.endSlot = slot;
            break;
        }
        if (e[0] == 0xE5) {
            forget();
            continue;
        }
        const std::uint8_t attributes = e[11];
        if ((attributes & 0x3F) == FatAttr::LongName) {
            const std::uint32_t order = e[0] & 0x3Fu;
            // 0x40 marks the piece that comes first on the disk and holds the name's end; its
            // order number tells how many pieces follow down to 1. Twenty pieces of 13 units give
            // room for 260. Such a piece starts a new set even when another was unfinished.
            if ((e[0] & 0x40) && order >= 1 && order <= 20) {
                parts.assign(order, {});
                sum = e[13];
                // Further pieces must count down by one and repeat the checksum: after 0x43 come 2
                // and 1. Once expect is 1, no further piece is accepted without a new start.
                setStart = slot;
            } else if (!(expect > 1 && order == expect - 1 && e[13] == sum)) {
                forget();
                continue;
            }
            expect = order;
            std::u16string& piece = parts[order - 1];
            for (const std::size_t at : kUnitAt) piece += static_cast<char16_t>(le16(e + at));
            continue;
        }
        ShortName shortName;
        std::copy(e, e + 11, shortName.begin());
        // This test comes after the long-name one, because the long-name attribute 0x0F includes
        // the label bit.
        if (attributes & FatAttr::Label) {
            if (isRoot && !(attributes & FatAttr::Directory)) {
                std::string label(reinterpret_cast<const char*>(e), 11);
                // A first byte of 0xE5 would mark the slot as deleted, so the disk holds 0x05 in
                // its place.
                if (static_cast<unsigned char>(label[0]) == 0x05) label[0] = '\xE5';
                while (!label.empty() && label.back() == ' ') label.pop_back();
                dir.label = label;
                dir.hasLabel = true;
            }
            forget();
            continue;
        }
        const bool dots =
            std::memcmp(e, ".          ", 11) == 0 || std::memcmp(e, "..         ", 11) == 0;
        if (dots || e[0] == ' ') {
            forget();
            continue;
        }
        DirEntry entry;
        entry.shortName = shortName;
        entry.attributes = attributes;
        entry.caseBits = e[12] & (kLowerBase | kLowerExt);
        // The cluster number is split: its high half is at offset 20, its low half at 26. High
        // 0x0001 and low 0x0002 give 0x00010002 on FAT32, and 2 elsewhere.
        entry.firstCluster = ((fat32 ? le16(e + 20) : 0u) << 16) | le16(e + 26);
        entry.size = le32(e + 28);
        entry.written.time = static_cast<std::uint16_t>(le16(e + 22));
        entry.written.date = static_cast<std::uint16_t>(le16(e + 24));
        entry.slot = slot;
        entry.firstSlot = slot;
        entry.shortText = shortNameText(shortName, entry.caseBits);
        entry.name = entry.shortText;
        // expect is 1 only when the pieces ran down to the first without a gap. The checksum then
        // ties them to this short name; a program that knows only short names may have replaced
        // the entry and left the pieces behind.
        if (expect == 1 && sum == lfnChecksum(shortName)) {
            std::u16string whole;
            for (const std::u16string& piece : parts) whole += piece;
            // The name ends at the first NUL, which drops the 0xFFFF filling. A name that fills
            // its last piece has no NUL and is taken whole.
            const auto end = whole.find(u'\0');
            if (end != std::u16string::npos) whole.resize(end);
            std::string utf8;
            if (!whole.empty() && toUtf8(whole, utf8) && !unnameable(utf8)) {
                entry.name = utf8;
                entry.hasLong = true;
                entry.firstSlot = setStart;
            }
        }
        entry.nameable = !unnameable(entry.name);
        entry.foldedName = entry.hasLong ? foldLong(entry.name) : foldShort(entry.name);
        entry.foldedShort = foldShort(entry.shortText);
        // The indexes hold positions in entries, not pointers, so they survive the vector's
        // growth. They are filled before the entry is moved, while its folded names are still
        // there.
        const auto index = static_cast<std::uint32_t>(dir.entries.size());
        if (entry.hasLong) dir.byLong[entry.foldedName].push_back(index);
        dir.byShort[entry.foldedShort].push_back(index);
        dir.entries.push_back(std::move(entry));
        forget();
    }
}

const DirEntry* findEntry(const Directory& dir, std::string_view name) {
    const std::string asLong = foldLong(name), asShort = foldShort(name);
    // Every entry that may match has the one folded name or the other.
    std::vector<std::uint32_t> candidates;
    if (const auto it = dir.byLong.find(asLong); it != dir.byLong.end()) candidates = it->second;
    if (const auto it = dir.byShort.find(asShort); it != dir.byShort.end())
        candidates.insert(candidates.end(), it->second.begin(), it->second.end());
    // Puts the matches from both indexes back in directory order, so the earliest entry wins. An
    // entry found through both appears twice, which does no harm.
    std::sort(candidates.begin(), candidates.end());
    for (const std::uint32_t i : candidates) {
        const DirEntry& e = dir.entries[i];
        // The exact pass covers all candidates first, so an entry that differs only in case cannot
        // hide an exact match further on.
        if (e.nameable && (e.name == name || e.shortText == name)) return &e;
    }
    for (const std::uint32_t i : candidates) {
        const DirEntry& e = dir.entries[i];
        if (e.nameable && ((e.hasLong && e.foldedName == asLong) || e.foldedShort == asShort))
            return &e;
    }
    return nullptr;
}

bool holdsShortName(const Directory& dir, const std::string& folded) {
    return dir.byShort.count(folded) != 0;
}

std::vector<RawEntry> entrySet(const NewNames& names, std::uint8_t attributes,
                               std::uint32_t firstCluster, std::uint32_t size, const DosTime& now) {
    std::vector<RawEntry> set;
    const std::uint8_t sum = lfnChecksum(names.shortName);
    // Rounds up: 13 units take one piece, 14 take two. An empty long name takes none, and the set
    // is the short entry alone.
    const std::size_t pieces = (names.longName.size() + 12) / 13;
    for (std::size_t order = pieces; order >= 1; --order) {
        RawEntry e{};
        // A name of 14 units gives the order bytes 0x42 and then 0x01, the sequence parseDirectory
        // accepts.
        e[0] = static_cast<std::uint8_t>(order | (order == pieces ? 0x40 : 0));
        e[11] = FatAttr::LongName;
        e[13] = sum;
        // A 5-unit name puts its NUL at unit 5 and 0xFFFF in units 6 to 12. A 13-unit name gets
        // neither.
        for (std::size_t k = 0; k < 13; ++k) {
            const std::size_t at = (order - 1) * 13 + k;
            // After the name: one NUL, then 0xFFFF.
            const std::uint32_t unit = at < names.longName.size()    ? names.longName[at]
                                       : at == names.longName.size() ? 0x0000u
                                                                     : 0xFFFFu;
            put16(e.data() + kUnitAt[k], unit);
        }
        set.push_back(e);
    }
    RawEntry s{};
    std::copy(names.shortName.begin(), names.shortName.end(), s.begin());
    s[11] = attributes;
    s[12] = names.caseBits;
    s[13] = now.tenths;
    put16(s.data() + 14, now.time);
    put16(s.data() + 16, now.date);
    put16(s.data() + 18, now.date);
    setCluster(s.data(), firstCluster);
    setWriteTime(s.data(), now);
    setSize(s.data(), size);
    set.push_back(s);
    return set;
}

void setCluster(std::uint8_t* entry, std::uint32_t cluster) {
    // For cluster numbers below 65536 the high half is written as zero.
    put16(entry + 20, cluster >> 16);
    put16(entry + 26, cluster & 0xFFFF);
}

void setSize(std::uint8_t* entry, std::uint32_t size) {
    put32(entry + 28, size);
}

void setWriteTime(std::uint8_t* entry, const DosTime& now) {
    put16(entry + 22, now.time);
    put16(entry + 24, now.date);
    put16(entry + 18, now.date); // the last access
}

} // namespace tavirel::fat
