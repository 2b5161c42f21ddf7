#include "files/fat/FatTable.h"

#include "files/FileError.h"
#include "files/fat/Bytes.h"

#include <algorithm>

namespace tavirel::fat {

FatTable::FatTable(const Geometry& geometry, std::string name)
    : g_(geometry), name_(std::move(name)), bytes_(static_cast<std::size_t>(geometry.fatBytes())),
      loaded_(geometry.fatSectors, false), isDirty_(geometry.fatSectors, false) {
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

std::size_t FatTable::byteOf(std::uint32_t cluster) const {
    switch (g_.fatBits) {
    case 12:
        return std::size_t{cluster} + cluster / 2;
    case 16:
        return std::size_t{cluster} * 2;
    default:
        return std::size_t{cluster} * 4;
    }
}

void FatTable::load(std::uint64_t sector) {
    if (loaded_[sector]) return;
    if (!storage_) throw FileError(ErrCode::Internal, name_);
    const std::size_t at = static_cast<std::size_t>(sector * g_.bytesPerSector);
    storage_->read(g_.fatOffset(g_.activeFat) + at, bytes_.data() + at, g_.bytesPerSector);
    loaded_[sector] = true;
}

void FatTable::loadAll() {
    if (!storage_) throw FileError(ErrCode::Internal, name_);
    // Runs of sectors not read yet, each in one read.
    std::uint64_t s = 0;
    while (s < g_.fatSectors) {
        if (loaded_[s]) {
            ++s;
            continue;
        }
        std::uint64_t e = s;
        while (e < g_.fatSectors && !loaded_[e]) ++e;
        const std::size_t at = static_cast<std::size_t>(s * g_.bytesPerSector);
        storage_->read(g_.fatOffset(g_.activeFat) + at, bytes_.data() + at,
                       static_cast<std::size_t>((e - s) * g_.bytesPerSector));
        for (std::uint64_t k = s; k < e; ++k) loaded_[k] = true;
        s = e;
    }
}

std::uint32_t FatTable::get(std::uint32_t cluster) {
    const std::size_t at = byteOf(cluster);
    const std::size_t width = g_.fatBits == 32 ? 4 : 2;
    if (at + width > bytes_.size()) throw FileError(ErrCode::Internal, name_);
    load(at / g_.bytesPerSector);
    load((at + width - 1) / g_.bytesPerSector);
    switch (g_.fatBits) {
    case 12: {
        const std::uint32_t pair = le16(bytes_.data() + at);
        return (cluster & 1) ? pair >> 4 : pair & 0xFFF;
    }
    case 16:
        return le16(bytes_.data() + at);
    default:
        return le32(bytes_.data() + at) & 0x0FFFFFFF;
    }
}

void FatTable::set(std::uint32_t cluster, std::uint32_t value) {
    const std::size_t at = byteOf(cluster);
    const std::size_t width = g_.fatBits == 32 ? 4 : 2;
    if (at + width > bytes_.size() || !g_.validCluster(cluster))
        throw FileError(ErrCode::Internal, name_);
    const std::uint64_t first = at / g_.bytesPerSector;
    const std::uint64_t last = (at + width - 1) / g_.bytesPerSector;
    load(first);
    load(last);
    std::uint8_t* p = bytes_.data() + at;
    switch (g_.fatBits) {
    case 12: {
        const std::uint32_t pair = le16(p);
        value &= 0xFFF;
        put16(p, (cluster & 1) ? ((pair & 0x000F) | (value << 4)) : ((pair & 0xF000) | value));
        break;
    }
    case 16:
        put16(p, value & 0xFFFF);
        break;
    default:
        // The top four bits belong to no one and are kept.
        put32(p, (le32(p) & 0xF0000000) | (value & 0x0FFFFFFF));
        break;
    }
    for (std::uint64_t s = first; s <= last; ++s) {
        if (isDirty_[s]) continue;
        isDirty_[s] = true;
        dirty_.push_back(s);
    }
}

bool FatTable::copiesAgree() {
    // Once alike, the copies stay alike: every change is written to each of them.
    if (alike_) return true;
    loadAll();
    bool agree = true;
    std::vector<std::uint8_t> other(bytes_.size());
    for (std::uint32_t copy = 0; copy < g_.fatCount; ++copy) {
        if (copy == g_.activeFat) continue;
        storage_->read(g_.fatOffset(copy), other.data(), other.size());
        for (std::uint64_t s = 0; s < g_.fatSectors; ++s) {
            const std::size_t at = static_cast<std::size_t>(s * g_.bytesPerSector);
            if (std::equal(other.begin() + static_cast<std::ptrdiff_t>(at),
                           other.begin() + static_cast<std::ptrdiff_t>(at + g_.bytesPerSector),
                           bytes_.begin() + static_cast<std::ptrdiff_t>(at)))
                continue;
            agree = false;
            if (!isDirty_[s]) {
                isDirty_[s] = true;
                dirty_.push_back(s);
            }
        }
    }
    alike_ = agree;
    checked_ = true;
    return agree;
}

void FatTable::writeChanges() {
    if (dirty_.empty()) return;
    std::sort(dirty_.begin(), dirty_.end());
    for (std::uint32_t copy = 0; copy < g_.fatCount; ++copy) {
        // Runs of changed sectors, each in one write.
        for (std::size_t i = 0; i < dirty_.size();) {
            std::size_t j = i + 1;
            while (j < dirty_.size() && dirty_[j] == dirty_[j - 1] + 1) ++j;
            const std::size_t at = static_cast<std::size_t>(dirty_[i] * g_.bytesPerSector);
            storage_->write(g_.fatOffset(copy) + at, bytes_.data() + at,
                            static_cast<std::size_t>((j - i) * g_.bytesPerSector));
            i = j;
        }
    }
    for (const std::uint64_t s : dirty_) isDirty_[s] = false;
    dirty_.clear();
    // What copiesAgree found different has now been written alike too.
    if (checked_) alike_ = true;
}

std::uint32_t FatTable::countFree() {
    std::uint32_t free = 0;
    for (std::uint32_t c = 2; c - 2 < g_.clusterCount; ++c)
        if (get(c) == 0) ++free;
    return free;
}

} // namespace tavirel::fat
