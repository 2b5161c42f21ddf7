/*
 * Gives entry-level access to a FAT12, FAT16 or FAT32 table through chunks cached on demand.
 * Storage must be attached before anything is read. set changes the cached bytes and records dirty
 * sectors, which writeChanges then puts into every copy of the table. Passes over the table read
 * the disk in bulk and lay the cached chunks over it, so they see pending changes without filling
 * the cache. watch and watchedUnchanged compare the disk with what is remembered, to detect writes
 * by others before a change goes out.
 */
#include "files/fat/FatTable.h"

#include "files/FileError.h"
#include "files/fat/Bytes.h"

#include <algorithm>
#include <cstring>

namespace tavirel::fat {

namespace {

// Sectors read together when one of them is needed, and read at once by a pass over the table.
constexpr std::uint64_t kChunkSectors = 8;
constexpr std::uint64_t kPassSectors = 128;

} // namespace

// The end range starts right after the bad-cluster mark, which is why isBad can test for endMin_ -
// 1.
FatTable::FatTable(const Geometry& geometry, std::string name)
    : g_(geometry), name_(std::move(name)),
      chunkBytes_(kChunkSectors * std::uint64_t{geometry.bytesPerSector}) {
    switch (g_.fatBits) {
    case 12:
        endMin_ = 0xFF8;
        endMark_ = 0xFFF;
        break;
    case 16:
        endMin_ = 0xFFF8;
        endMark_ = 0xFFFF;
        break;
    default:
        endMin_ = 0x0FFFFFF8;
        endMark_ = 0x0FFFFFFF;
        break;
    }
}

// A FAT12 entry takes one and a half bytes: cluster 4 starts at byte 6, cluster 5 at 7, in the
// middle of that byte.
std::uint64_t FatTable::byteOf(std::uint32_t cluster) const {
    switch (g_.fatBits) {
    case 12:
        return std::uint64_t{cluster} + cluster / 2;
    case 16:
        return std::uint64_t{cluster} * 2;
    default:
        return std::uint64_t{cluster} * 4;
    }
}

// Loads a chunk at its first use and keeps it for the table's lifetime. The index must lie within
// the table; the last chunk may be shorter than the rest. Loading further chunks does not move the
// bytes of those already held, so pointers into them stay valid.
std::vector<std::uint8_t>& FatTable::chunk(std::uint64_t index) {
    if (const auto it = chunks_.find(index); it != chunks_.end()) return it->second;
    if (!storage_) throw FileError(ErrCode::Internal, name_);
    const std::uint64_t start = index * chunkBytes_;
    const auto n = static_cast<std::size_t>(std::min(chunkBytes_, g_.fatBytes() - start));
    std::vector<std::uint8_t> bytes(n);
    storage_->read(g_.fatOffset(g_.activeFat) + start, bytes.data(), n);
    return chunks_.emplace(index, std::move(bytes)).first->second;
}

std::uint8_t* FatTable::byteAt(std::uint64_t at) {
    return chunk(at / chunkBytes_).data() + at % chunkBytes_;
}

// A chunk is a whole number of sectors, so all of the sector's bytes can be read from the returned
// pointer.
const std::uint8_t* FatTable::sector(std::uint64_t s) {
    return byteAt(s * sectorBytes());
}

void FatTable::modify(std::uint64_t at, std::uint8_t value) {
    const std::uint64_t s = at / sectorBytes();
    // When the sector joins the dirty set, its bytes are copied ahead of the change.
    // watchedUnchanged needs them, as the disk still holds the old content until writeChanges.
    if (dirty_.insert(s).second)
        before_.emplace(s, std::vector(sector(s), sector(s) + sectorBytes()));
    *byteAt(at) = value;
}

std::uint32_t FatTable::get(std::uint32_t cluster) {
    const std::uint64_t at = byteOf(cluster);
    const std::uint64_t width = g_.fatBits == 32 ? 4 : 2;
    // Only the table's size limits the cluster here, so the reserved entries 0 and 1 can be read
    // too; set is stricter and takes only clusters of the volume.
    if (at + width > g_.fatBytes()) throw FileError(ErrCode::Internal, name_);
    std::uint8_t b[4] = {};
    // Fetched byte by byte because a FAT12 entry can straddle two chunks: with 4096-byte chunks,
    // cluster 2730 lies in bytes 4095 and 4096.
    for (std::uint64_t i = 0; i < width; ++i) b[i] = *byteAt(at + i);
    switch (g_.fatBits) {
    case 12: {
        const std::uint32_t pair = le16(b);
        // Two neighbours share the middle byte. From the pair 0xABCD an odd cluster takes 0xABC,
        // an even one 0xBCD.
        return (cluster & 1) ? pair >> 4 : pair & 0xFFF;
    }
    case 16:
        return le16(b);
    default:
        return le32(b) & 0x0FFFFFFF;
    }
}

void FatTable::set(std::uint32_t cluster, std::uint32_t value) {
    const std::uint64_t at = byteOf(cluster);
    const std::uint64_t width = g_.fatBits == 32 ? 4 : 2;
    if (at + width > g_.fatBytes() || !g_.validCluster(cluster))
        throw FileError(ErrCode::Internal, name_);
    std::uint8_t b[4] = {};
    for (std::uint64_t i = 0; i < width; ++i) b[i] = *byteAt(at + i);
    switch (g_.fatBits) {
    case 12: {
        const std::uint32_t pair = le16(b);
        value &= 0xFFF;
        // The neighbour's four bits are kept: writing 0x123 over the pair 0xABCD gives 0x123D for
        // an odd cluster and 0xA123 for an even one.
        put16(b, (cluster & 1) ? ((pair & 0x000F) | (value << 4)) : ((pair & 0xF000) | value));
        break;
    }
    case 16:
        put16(b, value & 0xFFFF);
        break;
    default:
        // The top four bits belong to no one and are kept.
        put32(b, (le32(b) & 0xF0000000) | (value & 0x0FFFFFFF));
        break;
    }
    // Only bytes that differ are stored, so setting an entry to the value it already has makes no
    // sector dirty.
    for (std::uint64_t i = 0; i < width; ++i)
        if (*byteAt(at + i) != b[i]) modify(at + i, b[i]);
}

// Fills out, which must have room for all the sectors asked for, with one disk read and then the
// held chunks on top. Nothing is added to the cache.
void FatTable::readActive(std::uint64_t firstSector, std::uint64_t sectors, std::uint8_t* out) {
    if (!storage_) throw FileError(ErrCode::Internal, name_);
    const std::uint64_t from = firstSector * sectorBytes();
    const std::uint64_t to = from + sectors * sectorBytes();
    storage_->read(g_.fatOffset(g_.activeFat) + from, out, static_cast<std::size_t>(to - from));
    // What is held (changes not written yet among it) stands for the disk.
    for (std::uint64_t c = from / chunkBytes_; c * chunkBytes_ < to; ++c) {
        const auto it = chunks_.find(c);
        if (it == chunks_.end()) continue;
        // Only the overlap of chunk and range is copied, since either may begin or end inside the
        // other.
        const std::uint64_t start = std::max(from, c * chunkBytes_);
        const std::uint64_t end = std::min(to, c * chunkBytes_ + it->second.size());
        std::memcpy(out + (start - from), it->second.data() + (start - c * chunkBytes_),
                    static_cast<std::size_t>(end - start));
    }
}

// Compares sector by sector, with the active copy, pending changes included, as the reference. A
// difference does not stop the scan: each differing sector has to become dirty for the next write
// to mend it. With a single copy there is nothing to compare and the answer is true.
bool FatTable::copiesAgree() {
    // Once alike, the copies stay alike: every change is written to each of them.
    if (alike_) return true;
    bool agree = true;
    const std::size_t bps = sectorBytes();
    std::vector<std::uint8_t> active(static_cast<std::size_t>(kPassSectors) * bps);
    std::vector<std::uint8_t> other(active.size());
    for (std::uint64_t s0 = 0; s0 < g_.fatSectors; s0 += kPassSectors) {
        const std::uint64_t n = std::min<std::uint64_t>(kPassSectors, g_.fatSectors - s0);
        readActive(s0, n, active.data());
        for (std::uint32_t copy = 0; copy < g_.fatCount; ++copy) {
            if (copy == g_.activeFat) continue;
            storage_->read(g_.fatOffset(copy) + s0 * bps, other.data(),
                           static_cast<std::size_t>(n * bps));
            for (std::uint64_t k = 0; k < n; ++k) {
                const std::size_t at = static_cast<std::size_t>(k * bps);
                if (std::memcmp(other.data() + at, active.data() + at, bps) == 0) continue;
                agree = false;
                sector(s0 + k); // held, so that the next write takes it to every copy
                dirty_.insert(s0 + k);
            }
        }
    }
    alike_ = agree;
    making_ = !agree;
    return agree;
}

void FatTable::writeChanges() {
    if (dirty_.empty()) return;
    const std::size_t bps = sectorBytes();
    std::vector<std::uint8_t> run;
    for (std::uint32_t copy = 0; copy < g_.fatCount; ++copy) {
        // Runs of changed sectors, each in one write.
        for (auto i = dirty_.begin(); i != dirty_.end();) {
            const std::uint64_t first = *i;
            std::uint64_t next = first;
            run.clear();
            while (i != dirty_.end() && *i == next) {
                run.insert(run.end(), sector(next), sector(next) + bps);
                ++next;
                ++i;
            }
            storage_->write(g_.fatOffset(copy) + first * bps, run.data(), run.size());
        }
    }
    // What was written is what the disk must still hold when the change goes on.
    watched_.insert(dirty_.begin(), dirty_.end());
    // Cleared only after every copy is written. If a write throws, the sectors stay dirty and a
    // later call writes them again to all copies.
    dirty_.clear();
    before_.clear();
    // What copiesAgree found different has now been written alike too.
    if (making_) {
        alike_ = true;
        making_ = false;
    }
}

std::uint32_t FatTable::countFree() {
    std::uint32_t free = 0;
    if (g_.fatBits != 32) {
        // At most 128 KB: held whole.
        for (std::uint32_t c = 2; c - 2 < g_.clusterCount; ++c)
            if (get(c) == 0) ++free;
        return free;
    }
    const std::size_t bps = sectorBytes();
    std::vector<std::uint8_t> pass(static_cast<std::size_t>(kPassSectors) * bps);
    const std::uint64_t last = std::uint64_t{g_.clusterCount} + 2; // one past the last entry
    // Stops at the last cluster's entry, as the table may have sectors beyond it. With 512-byte
    // sectors a pass covers 16384 entries, so the second starts at entry 16384.
    for (std::uint64_t s0 = 0; s0 < g_.fatSectors && s0 * bps / 4 < last; s0 += kPassSectors) {
        const std::uint64_t n = std::min<std::uint64_t>(kPassSectors, g_.fatSectors - s0);
        readActive(s0, n, pass.data());
        // The first pass skips the two reserved entries, which stand for no cluster.
        const std::uint64_t from = std::max<std::uint64_t>(2, s0 * bps / 4);
        const std::uint64_t to = std::min(last, (s0 + n) * bps / 4);
        for (std::uint64_t e = from; e < to; ++e)
            if ((le32(pass.data() + (e * 4 - s0 * bps)) & 0x0FFFFFFF) == 0) ++free;
    }
    return free;
}

void FatTable::watch(std::uint32_t cluster) {
    const std::uint64_t at = byteOf(cluster);
    const std::uint64_t width = g_.fatBits == 32 ? 4 : 2;
    if (at + width > g_.fatBytes()) throw FileError(ErrCode::Internal, name_);
    // A FAT12 entry may lie across two sectors, and both are watched: with 512-byte sectors,
    // cluster 341 uses bytes 511 and 512.
    for (std::uint64_t s = at / sectorBytes(); s <= (at + width - 1) / sectorBytes(); ++s) {
        sector(s); // held as read now, if it was not yet
        watched_.insert(s);
    }
}

bool FatTable::watchedUnchanged() {
    // Dirty sectors are checked as well as watched ones, since the next write will overwrite them.
    // Only the active copy is read, with neighbouring sectors in one read.
    std::set<std::uint64_t> all = watched_;
    all.insert(dirty_.begin(), dirty_.end());
    const std::size_t bps = sectorBytes();
    std::vector<std::uint8_t> disk;
    for (auto i = all.begin(); i != all.end();) {
        const std::uint64_t first = *i;
        std::uint64_t next = first;
        while (i != all.end() && *i == next) {
            ++next;
            ++i;
        }
        disk.resize(static_cast<std::size_t>((next - first) * bps));
        storage_->read(g_.fatOffset(g_.activeFat) + first * bps, disk.data(), disk.size());
        for (std::uint64_t s = first; s < next; ++s) {
            const auto was = before_.find(s);
            // A sector changed in memory is compared with its bytes from before the change, the
            // others with what is held.
            const std::uint8_t* expected = was != before_.end() ? was->second.data() : sector(s);
            if (std::memcmp(disk.data() + (s - first) * bps, expected, bps) != 0) return false;
        }
    }
    return true;
}

} // namespace tavirel::fat
