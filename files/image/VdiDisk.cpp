/*
 * Serves a dynamic VDI through its block map, which gives for each disk block its place in the
 * data area, counted in blocks. Loading accepts the map only if each place lies in the file, is
 * below the header's count and has one owner. Allocation relies on this: the count is the next
 * free place, so a new block goes there without touching a mapped one. Count and map are kept in
 * memory and change only after the file has been flushed.
 */
#include "files/image/VdiDisk.h"

#include "files/Wording.h"
#include "files/image/Fields.h"

#include <cstring>

namespace tavirel {

namespace {

// Where VirtualBox's header keeps its fields (version 1.1, after the 64 bytes of text).
constexpr std::size_t kSignature = 64, kVersion = 68, kHeaderSize = 72, kType = 76;
constexpr std::size_t kMapOffset = 340, kDataOffset = 344, kSectorSize = 360;
constexpr std::size_t kDiskSize = 368, kBlockSize = 376, kBlockExtra = 380, kBlocks = 384;
constexpr std::size_t kAllocated = 388, kLinkUuid = 424, kParentUuid = 440;
// Both values read as zeros here, and load() keeps either as kFree, so the first write to such a
// block allocates it.
constexpr std::uint32_t kFree = 0xFFFFFFFF, kZero = 0xFFFFFFFE; // map entries of no block

// clang-format off
const char* const kUnsupported = TAVIREL_TEXT("core",
    "%1: この VDI の形式（版 %2、種類 %3、ブロックの大きさ %4 バイト）には対応していません。"
    "VirtualBox の「仮想メディアマネージャー」でコピーを作るか、qemu-img convert -O raw で raw "
    "のイメージにしてから使ってください。");
const char* const kDifferencing = TAVIREL_TEXT("core",
    "%1: 差分の VDI（スナップショットか元に戻せるディスク）です。親のイメージなしに書き込むと"
    "親か差分のどちらかが壊れるので使えません。VirtualBox でスナップショットを削除してまとめるか、"
    "VBoxManage clonemedium で一つのイメージにしてから使ってください。");
const char* const kHeaderValues = TAVIREL_TEXT("core",
    "%1: 可変長 VDI のヘッダーの値が合いません（ディスク %2 バイト、ブロック %3 個、割り当て済み "
    "%4 個、ブロックマップは %5 バイト目から、データは %6 バイト目から、ファイルは %7 バイト）。"
    "イメージが壊れています。");
const char* const kEntryOutside = TAVIREL_TEXT("core",
    "%1: 可変長 VDI のブロックマップで、ブロック %2 がファイルの外（%3 バイト目から）を指して"
    "います（ファイルは %4 バイト）。イメージが壊れているか、途中で切れています。");
const char* const kEntryUncounted = TAVIREL_TEXT("core",
    "%1: 可変長 VDI のブロックマップで、ブロック %2 がヘッダーの割り当て済みの数（%3 個）を"
    "超えた場所 %4 を指しています。イメージが壊れています。");
const char* const kEntryShared = TAVIREL_TEXT("core",
    "%1: 可変長 VDI のブロックマップで、ブロック %2 と %3 が同じ場所を指しています。"
    "イメージが壊れています。");
// clang-format on

bool isNull(const std::uint8_t* uuid) {
    // An all-zero UUID names no image.
    for (int i = 0; i < 16; ++i)
        if (uuid[i] != 0) return false;
    return true;
}

} // namespace

VdiDisk::VdiDisk(std::unique_ptr<ImageFile> file, std::string name)
    : SparseDisk(std::move(file), std::move(name)) {}

void VdiDisk::load() {
    ImageFile& f = file();
    const std::uint64_t fileSize = f.size();
    std::uint8_t h[512];
    readPadded(f, 0, h, sizeof h);
    using fields::le32;
    const std::uint32_t version = le32(h + kVersion), type = le32(h + kType);
    blockSize_ = le32(h + kBlockSize);
    if (le32(h + kSignature) != 0xBEDA107F) throw FileError(ErrCode::Internal, name());
    // Undo and differencing images, and any that names a parent, stand on another file.
    if (type == 3 || type == 4 || !isNull(h + kLinkUuid) || !isNull(h + kParentUuid))
        refuse(kDifferencing);
    // The upper limit of 1 GiB keeps the later sums within 64 bits: a 32-bit place times 2^30
    // stays below 2^62.
    if (version != 0x00010001 || type != 1 || le32(h + kSectorSize) != 512 ||
        le32(h + kBlockExtra) != 0 || !fields::isPowerOfTwo(blockSize_) || blockSize_ < 512 ||
        blockSize_ > (1u << 30))
        refuse(kUnsupported,
               {std::to_string(version >> 16) + "." + std::to_string(version & 0xFFFF),
                std::to_string(type), std::to_string(blockSize_)});
    diskSize_ = fields::le64(h + kDiskSize);
    const std::uint32_t blocks = le32(h + kBlocks);
    allocatedCount_ = le32(h + kAllocated);
    mapAt_ = le32(h + kMapOffset);
    dataAt_ = le32(h + kDataOffset);
    // Widened before multiplying, since 2^30 blocks or more would overflow 32 bits.
    const std::uint64_t mapEnd = mapAt_ + std::uint64_t{blocks} * 4;
    // The disk may end inside its last block, so its size need not be a multiple of the block
    // size. The header's own size counts from byte 72: with a size of 400 the map cannot start
    // before 472, and being on a sector boundary it starts at 512 or later.
    if (diskSize_ == 0 || diskSize_ > std::uint64_t{blocks} * blockSize_ ||
        allocatedCount_ > blocks || mapAt_ < kHeaderSize + le32(h + kHeaderSize) ||
        mapAt_ % 512 != 0 || dataAt_ % 512 != 0 || mapEnd > dataAt_ || dataAt_ > fileSize)
        refuse(kHeaderValues,
               {std::to_string(diskSize_), std::to_string(blocks), std::to_string(allocatedCount_),
                std::to_string(mapAt_), std::to_string(dataAt_), std::to_string(fileSize)});
    // The checks above bound this buffer, as the whole map lies before the data area and so within
    // the file.
    std::vector<std::uint8_t> raw(static_cast<std::size_t>(blocks) * 4);
    f.read(mapAt_, raw.data(), raw.size());
    map_.assign(blocks, kFree);
    // Which block owns each place, to find two entries on one block.
    std::vector<std::uint32_t> owner(allocatedCount_, kFree);
    for (std::uint32_t b = 0; b < blocks; ++b) {
        const std::uint32_t place = le32(raw.data() + std::size_t{b} * 4);
        if (place == kFree || place == kZero) continue;
        const std::uint64_t at = dataAt_ + std::uint64_t{place} * blockSize_;
        if (at + blockSize_ > fileSize)
            refuse(kEntryOutside,
                   {std::to_string(b), std::to_string(at), std::to_string(fileSize)});
        // A block past the count would be handed out again by the next allocation.
        if (place >= allocatedCount_)
            refuse(kEntryUncounted,
                   {std::to_string(b), std::to_string(allocatedCount_), std::to_string(place)});
        // The owner recorded first has the lower block number, so the message names the two in
        // ascending order.
        if (owner[place] != kFree)
            refuse(kEntryShared, {std::to_string(owner[place]), std::to_string(b)});
        owner[place] = b;
        map_[b] = place;
    }
}

bool VdiDisk::allocated(std::uint32_t block) const {
    return map_[block] != kFree;
}

// Only for an allocated block, as kFree would be taken for a place. With data at 1048576 and
// blocks of 1048576 bytes, place 3 starts at 4194304.
std::uint64_t VdiDisk::placeOf(std::uint32_t block) const {
    return dataAt_ + std::uint64_t{map_[block]} * blockSize_;
}

void VdiDisk::readIn(std::uint32_t block, std::uint32_t at, std::uint8_t* out, std::size_t n) {
    file().read(placeOf(block) + at, out, n);
}

void VdiDisk::writeIn(std::uint32_t block, std::uint32_t at, const std::uint8_t* data,
                      std::size_t n) {
    file().write(placeOf(block) + at, data, n);
}

// A kill before the second write leaves the old count and map, so the new data stays unmapped and
// the next allocation writes over it. Flushing the data first keeps the map from reaching the disk
// ahead of the block it points to.
void VdiDisk::allocate(std::uint32_t block, std::uint32_t at, const std::uint8_t* data,
                       std::size_t n) {
    ImageFile& f = file();
    // The block's data, whole, after the last allocated block (over what a kill may have left
    // there unmapped).
    const std::uint32_t place = allocatedCount_;
    // The whole block is written, since what an interrupted allocation left at this place must not
    // show through where zeros belong. The caller keeps `at` + `n` within the block.
    std::vector<std::uint8_t> bytes(blockSize_, 0);
    std::memcpy(bytes.data() + at, data, n);
    f.writeGrowing(dataAt_ + std::uint64_t{place} * blockSize_, bytes.data(), bytes.size());
    f.flush();
    // Then the count and the map entry in one write, from the count's field to the entry:
    // qemu-img check holds the two against each other, so neither may be written alone.
    const std::uint64_t entry = mapAt_ + std::uint64_t{block} * 4;
    // With the map at 512, the entry of block 10 is at 552, so the span covers bytes 388 to 555,
    // 168 in all, with the entry at 164. What lies between, including the UUIDs and earlier
    // entries, is read first and written back unchanged. The map starts at 512 or later, so the
    // entry always follows the count.
    std::vector<std::uint8_t> span(static_cast<std::size_t>(entry + 4 - kAllocated));
    f.read(kAllocated, span.data(), span.size());
    fields::putLe32(span.data(), place + 1);
    fields::putLe32(span.data() + (entry - kAllocated), place);
    f.write(kAllocated, span.data(), span.size());
    f.flush();
    // Set last, so that a failed write or flush leaves the block unallocated in memory; the caller
    // then reloads from the file.
    allocatedCount_ = place + 1;
    map_[block] = place;
}

} // namespace tavirel
