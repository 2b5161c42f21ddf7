/*
 * Checks the structures of a dynamic VHD in full, then serves reads and writes inside one block at
 * a time. load() must run before anything else: it fills the table, the footer and the free
 * position that the other methods trust without checking again. Sector bitmaps are read when a
 * block is first used and kept, with a flag for blocks whose sectors are all in the image, so that
 * those go straight to the file. New blocks are appended at the free position, and the state in
 * memory follows only after the file has been flushed.
 */
#include "files/image/VhdDisk.h"

#include "files/Wording.h"
#include "files/image/Fields.h"

#include <algorithm>
#include <cstring>

namespace tavirel {

namespace {

// The footer's fields and the dynamic header's (big-endian).
constexpr std::size_t kDataOffset = 16, kCurrentSize = 48, kDiskType = 60, kChecksum = 64;
constexpr std::size_t kTableOffset = 16, kMaxEntries = 28, kBlockSize = 32, kHeaderSum = 36;
// Marks a block that has no place in the file. allocate() refuses a start sector this high, so a
// real entry can't be taken for it.
constexpr std::uint32_t kUnused = 0xFFFFFFFF;
constexpr std::uint64_t kSector = 512;

// clang-format off
const char* const kNoFooter = TAVIREL_TEXT("core",
    "%1: 可変長 VHD の末尾にフッターがありません。イメージが途中で切れているか、壊れています。");
const char* const kFooterChecksum = TAVIREL_TEXT("core",
    "%1: VHD のフッターのチェックサムが合いません（%2 と書かれていますが、計算すると %3 です）。"
    "イメージが壊れています。");
const char* const kCopyDiffers = TAVIREL_TEXT("core",
    "%1: 可変長 VHD の先頭にあるフッターの写しが、末尾のフッターと違います。イメージが壊れているか、"
    "途中で切れています。");
const char* const kDifferencing = TAVIREL_TEXT("core",
    "%1: 差分の VHD です。親のイメージなしに書き込むと親か差分のどちらかが壊れるので使えません。"
    "Hyper-V の「ディスクの編集」か Virtual PC の「ディスクの結合」で親とまとめてから使って"
    "ください。");
const char* const kType = TAVIREL_TEXT("core",
    "%1: この VHD の種類（%2）には対応していません。使えるのは固定長と可変長の VHD です。");
// Serves two cases: a position that cannot hold a header, and bytes there that do not begin with
// the header's mark.
const char* const kNoHeader = TAVIREL_TEXT("core",
    "%1: 可変長 VHD のフッターが指す %2 バイト目に動的ディスクのヘッダーがありません。"
    "イメージが壊れています。");
const char* const kHeaderChecksum = TAVIREL_TEXT("core",
    "%1: 可変長 VHD の動的ディスクのヘッダーのチェックサムが合いません（%2 と書かれていますが、"
    "計算すると %3 です）。イメージが壊れています。");
const char* const kHeaderValues = TAVIREL_TEXT("core",
    "%1: 可変長 VHD のヘッダーの値が合いません（ディスク %2 バイト、ブロックの大きさ %3 バイト、"
    "ブロック %4 個、ブロック割り当て表は %5 バイト目から、ファイルは %6 バイト）。"
    "イメージが壊れています。");
const char* const kEntryOutside = TAVIREL_TEXT("core",
    "%1: 可変長 VHD のブロック割り当て表で、ブロック %2 がファイルの外（%3 バイト目から）を"
    "指しています（フッターは %4 バイト目）。イメージが壊れているか、途中で切れています。");
const char* const kEntryOnHeader = TAVIREL_TEXT("core",
    "%1: 可変長 VHD のブロック割り当て表で、ブロック %2 がヘッダーか割り当て表の上（%3 バイト目）"
    "を指しています。イメージが壊れています。");
const char* const kEntryShared = TAVIREL_TEXT("core",
    "%1: 可変長 VHD のブロック割り当て表で、ブロック %2 と %3 が重なった場所を指しています。"
    "イメージが壊れています。");
// clang-format on

bool overlaps(std::uint64_t a, std::uint64_t aEnd, std::uint64_t b, std::uint64_t bEnd) {
    // The ends are exclusive, so ranges that merely touch do not overlap: 512 to 1536 and 1536 to
    // 2560 give 1536 < 1536, which is false.
    return a < bEnd && b < aEnd;
}

std::string hex(std::uint32_t v) {
    char text[16];
    std::snprintf(text, sizeof text, "%08X", v);
    return text;
}

} // namespace

// The sum cannot wrap for these structures: 1024 bytes of 255 come to 261,120.
std::uint32_t vhdChecksum(const std::uint8_t* bytes, std::size_t n, std::size_t field) {
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < n; ++i)
        if (i < field || i >= field + 4) sum += bytes[i];
    return ~sum;
}

VhdDisk::VhdDisk(std::unique_ptr<ImageFile> file, std::string name)
    : SparseDisk(std::move(file), std::move(name)) {}

// Goes from the footer to the header it points at and then to the table, each step computing with
// values that the step before has checked. Keep that order when adding a check.
void VhdDisk::load() {
    ImageFile& f = file();
    const std::uint64_t fileSize = f.size();
    footer_.assign(kSector, 0);
    std::vector<std::uint8_t> copy(kSector, 0);
    readPadded(f, 0, copy.data(), copy.size());
    // A shorter file leaves the footer as zeros, which fails the comparison below. Past that point
    // the file has at least 1536 bytes, so taking a sector off its size cannot wrap.
    if (fileSize >= 3 * kSector) f.read(fileSize - kSector, footer_.data(), footer_.size());
    if (std::memcmp(footer_.data(), "conectix", 8) != 0) refuse(kNoFooter);
    using fields::be32;
    using fields::be64;
    const std::uint32_t sum = vhdChecksum(footer_.data(), kSector, kChecksum);
    if (be32(footer_.data() + kChecksum) != sum)
        refuse(kFooterChecksum, {hex(be32(footer_.data() + kChecksum)), hex(sum)});
    const std::uint32_t type = be32(footer_.data() + kDiskType);
    if (type == 4) refuse(kDifferencing);
    if (type != 3) refuse(kType, {std::to_string(type)});
    // Compared only after the type: a fixed VHD begins with disk data, not with a copy of the
    // footer, and would be reported as damaged instead of unsupported.
    if (copy != footer_) refuse(kCopyDiffers);

    const std::uint64_t headerAt = be64(footer_.data() + kDataOffset);
    const std::uint64_t footerAt = fileSize - kSector;
    // The position is compared with the footer's before the subtraction, which would otherwise
    // wrap. A header may end exactly where the footer begins.
    if (headerAt < kSector || headerAt % kSector != 0 || headerAt > footerAt ||
        footerAt - headerAt < 1024)
        refuse(kNoHeader, {std::to_string(headerAt)});
    std::uint8_t header[1024];
    f.read(headerAt, header, sizeof header);
    if (std::memcmp(header, "cxsparse", 8) != 0) refuse(kNoHeader, {std::to_string(headerAt)});
    const std::uint32_t headerSum = vhdChecksum(header, sizeof header, kHeaderSum);
    if (be32(header + kHeaderSum) != headerSum)
        refuse(kHeaderChecksum, {hex(be32(header + kHeaderSum)), hex(headerSum)});

    diskSize_ = be64(footer_.data() + kCurrentSize);
    blockSize_ = be32(header + kBlockSize);
    tableAt_ = be64(header + kTableOffset);
    const std::uint32_t entries = be32(header + kMaxEntries);
    // Widened before the multiplication, since four bytes an entry can exceed 32 bits.
    const std::uint64_t tableEnd = tableAt_ + std::uint64_t{entries} * 4;
    const bool blockSizeFits =
        fields::isPowerOfTwo(blockSize_) && blockSize_ >= kSector && blockSize_ <= (1u << 30);
    // The number of blocks is rounded up: a disk of 5 MiB in blocks of 2 MiB needs 3 entries.
    // Spare entries are allowed, missing ones are not. Table and file must lie on sector
    // boundaries.
    if (!blockSizeFits || diskSize_ == 0 || fileSize % kSector != 0 ||
        (diskSize_ + blockSize_ - 1) / blockSize_ > entries || tableAt_ % kSector != 0 ||
        tableAt_ < kSector || tableEnd > footerAt ||
        overlaps(tableAt_, tableEnd, headerAt, headerAt + 1024))
        refuse(kHeaderValues,
               {std::to_string(diskSize_), std::to_string(blockSize_), std::to_string(entries),
                std::to_string(tableAt_), std::to_string(fileSize)});
    // One bit a sector, in whole sectors.
    bitmapSize_ = static_cast<std::uint32_t>(((blockSize_ / kSector + 7) / 8 + kSector - 1) /
                                             kSector * kSector);

    std::vector<std::uint8_t> raw(static_cast<std::size_t>(entries) * 4);
    f.read(tableAt_, raw.data(), raw.size());
    table_.assign(entries, kUnused);
    // What one block takes up in the file. Blocks of 2 MiB have 4096 sectors, so 512 bytes of
    // bitmap and a span of 2,097,664.
    const std::uint64_t span = std::uint64_t{bitmapSize_} + blockSize_;
    std::vector<std::pair<std::uint64_t, std::uint32_t>> starts; // to find blocks that overlap
    // With no block allocated yet, the first one must still clear both the table and the header.
    // The table's end is rounded up because entries count sectors: a table at 1536 with 100
    // entries ends at 1936, so the free position is 2048.
    freeAt_ = std::max((tableEnd + kSector - 1) / kSector * kSector, headerAt + 1024);
    for (std::uint32_t b = 0; b < entries; ++b) {
        const std::uint32_t sector = be32(raw.data() + std::size_t{b} * 4);
        if (sector == kUnused) continue;
        const std::uint64_t at = std::uint64_t{sector} * kSector;
        // A block may end where the footer begins, but not reach into it.
        if (at + span > footerAt)
            refuse(kEntryOutside,
                   {std::to_string(b), std::to_string(at), std::to_string(footerAt)});
        if (overlaps(at, at + span, 0, kSector) ||
            overlaps(at, at + span, headerAt, headerAt + 1024) ||
            overlaps(at, at + span, tableAt_, tableEnd))
            refuse(kEntryOnHeader, {std::to_string(b), std::to_string(at)});
        starts.emplace_back(at, b);
        table_[b] = sector;
        // The highest end counts, not the number of blocks, so gaps between blocks are not filled.
        freeAt_ = std::max(freeAt_, at + span);
    }
    // All blocks have the same span, so once they are sorted by start, comparing neighbours finds
    // an overlap if there is one.
    std::sort(starts.begin(), starts.end());
    for (std::size_t i = 1; i < starts.size(); ++i)
        if (starts[i].first < starts[i - 1].first + span)
            refuse(kEntryShared,
                   {std::to_string(starts[i - 1].second), std::to_string(starts[i].second)});
    // An empty bitmap means one not read yet; the flag beside it says nothing until then.
    bitmaps_.assign(entries, {});
    full_.assign(entries, false);
}

bool VhdDisk::allocated(std::uint32_t block) const {
    return table_[block] != kUnused;
}

// Only for an allocated block. With an entry of 4 and a bitmap of 512 bytes the data begins at
// 2048 + 512 = 2560.
std::uint64_t VhdDisk::dataOf(std::uint32_t block) const {
    return std::uint64_t{table_[block]} * kSector + bitmapSize_;
}

// Only for an allocated block. The reference is to the kept copy, which writeIn() empties after it
// has set bits.
const std::vector<std::uint8_t>& VhdDisk::bitmap(std::uint32_t block) {
    std::vector<std::uint8_t>& bits = bitmaps_[block];
    if (bits.empty()) {
        bits.resize(bitmapSize_);
        file().read(std::uint64_t{table_[block]} * kSector, bits.data(), bits.size());
        // Only the bytes that hold sector bits decide whether the block is full, not the padding
        // up to a whole sector: a block of 512 KiB uses 128 of its 512 bytes.
        const std::size_t used = (blockSize_ / kSector + 7) / 8;
        full_[block] = std::all_of(bits.begin(), bits.begin() + static_cast<std::ptrdiff_t>(used),
                                   [](std::uint8_t b) { return b == 0xFF; });
    }
    return bits;
}

// The highest bit of a byte is its first sector: sector 10 is byte 1, mask 0x20. bitmap() has to
// come first, as it sets the flag tested here.
bool VhdDisk::present(std::uint32_t block, std::uint32_t sector) {
    const std::vector<std::uint8_t>& bits = bitmap(block);
    return full_[block] || (bits[sector / 8] & (0x80 >> (sector % 8))) != 0;
}

void VhdDisk::readIn(std::uint32_t block, std::uint32_t at, std::uint8_t* out, std::size_t n) {
    // Called for its effect on the flag read next.
    bitmap(block);
    if (full_[block]) {
        file().read(dataOf(block) + at, out, n);
        return;
    }
    // Runs of sectors in the image are read, the others are zeros.
    const std::uint64_t end = std::uint64_t{at} + n;
    // With sectors 0 and 1 in the image and 2 not, 1000 bytes from 300 become two runs: 300 to
    // 1024 is read from the file, 1024 to 1300 is zeroed.
    for (std::uint64_t from = at; from < end;) {
        const auto sector = static_cast<std::uint32_t>(from / kSector);
        const bool here = present(block, sector);
        std::uint64_t to = std::min<std::uint64_t>(end, (sector + 1) * kSector);
        while (to < end && present(block, static_cast<std::uint32_t>(to / kSector)) == here)
            to = std::min<std::uint64_t>(end, to + kSector);
        std::uint8_t* p = out + (from - at);
        if (here)
            file().read(dataOf(block) + from, p, static_cast<std::size_t>(to - from));
        else
            std::memset(p, 0, static_cast<std::size_t>(to - from));
        from = to;
    }
}

void VhdDisk::writeIn(std::uint32_t block, std::uint32_t at, const std::uint8_t* data,
                      std::size_t n) {
    const auto first = static_cast<std::uint32_t>(at / kSector);
    // The sector of the last byte, so `n` must be at least 1. From 500, 12 bytes stay in sector 0
    // and 13 reach sector 1.
    const auto last = static_cast<std::uint32_t>((at + n - 1) / kSector);
    bool all = true;
    for (std::uint32_t s = first; s <= last && all; ++s) all = present(block, s);
    if (all) {
        file().write(dataOf(block) + at, data, n);
        return;
    }
    // A sector not yet in the image reads as zeros until its bit is set: it is written whole,
    // flushed, and only then marked.
    const std::uint32_t lo = first * kSector;
    std::vector<std::uint8_t> sectors((last + 1 - first) * kSector);
    // Fills in what the data does not cover, so that a sector already in the image keeps its other
    // bytes and a new one gets zeros.
    readIn(block, lo, sectors.data(), sectors.size());
    std::memcpy(sectors.data() + (at - lo), data, n);
    file().write(dataOf(block) + lo, sectors.data(), sectors.size());
    file().flush();
    // A copy is changed, not the kept bitmap: if the write below fails, memory must not claim
    // sectors that the file does not mark.
    std::vector<std::uint8_t> bits = bitmap(block);
    for (std::uint32_t s = first; s <= last; ++s)
        bits[s / 8] = static_cast<std::uint8_t>(bits[s / 8] | (0x80 >> (s % 8)));
    file().write(std::uint64_t{table_[block]} * kSector, bits.data(), bits.size());
    file().flush();
    bitmaps_[block].clear(); // read again, with the bits now set
}

// The block must be unused, and the data must fit in it. Its other bytes are stored as zeros and
// marked present, so later access needs no bitmap work.
void VhdDisk::allocate(std::uint32_t block, std::uint32_t at, const std::uint8_t* data,
                       std::size_t n) {
    ImageFile& f = file();
    const std::uint64_t start = freeAt_;
    const std::uint64_t end = start + bitmapSize_ + blockSize_;
    // A table entry names a sector in 32 bits: a file of 2 TiB has no room for another block.
    if (start / kSector >= kUnused) throw FileError(ErrCode::DiskFull, name());
    // The footer to the new end first: the file ends with its footer whatever comes next.
    if (end > f.size() - kSector) {
        // Not needed when the room before the present footer already holds the block, as after an
        // allocation that stopped before its entry was written.
        f.writeGrowing(end, footer_.data(), footer_.size());
        f.flush();
    }
    // The bitmap (every sector in the image) and the block's data, whole.
    std::vector<std::uint8_t> bytes(bitmapSize_ + std::size_t{blockSize_}, 0);
    std::fill(bytes.begin(), bytes.begin() + bitmapSize_, std::uint8_t{0xFF});
    std::memcpy(bytes.data() + bitmapSize_ + at, data, n);
    f.write(start, bytes.data(), bytes.size());
    f.flush();
    // Then the entry that names it.
    std::uint8_t entry[4];
    fields::putBe32(entry, static_cast<std::uint32_t>(start / kSector));
    f.write(tableAt_ + std::uint64_t{block} * 4, entry, sizeof entry);
    f.flush();
    // Memory changes only now, so a failure above leaves the block unused and the next allocation
    // starts at the same place.
    table_[block] = static_cast<std::uint32_t>(start / kSector);
    bitmaps_[block].assign(bytes.begin(), bytes.begin() + bitmapSize_);
    full_[block] = true;
    freeAt_ = end;
}

} // namespace tavirel
