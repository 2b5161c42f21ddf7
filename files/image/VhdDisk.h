#pragma once

#include "files/image/SparseDisk.h"

#include <vector>

namespace tavirel {

// The checksum of a VHD footer (n = 512, field = 64) or dynamic header (1024, 36): the one's
// complement of the sum of its bytes, those of the checksum field left out.
std::uint32_t vhdChecksum(const std::uint8_t* bytes, std::size_t n, std::size_t field);

// A dynamic VHD, as Virtual PC, Hyper-V, 86Box and PCem make them: a copy of the footer, the
// dynamic header, the block allocation table (one entry per block: the sector where the
// block's sector bitmap lies, the block's data after it), the blocks, and the footer at the
// end. A sector whose bit in its block's bitmap is clear reads as zeros.
//
// A new block goes where the last one ends: the footer first to the new end of the file (the
// copy at the start is kept), then the block's bitmap and data over where the footer was, then
// its table entry, each flushed. At every step the file ends with its footer and the table
// names only whole blocks; a kill before the entry leaves a block that nothing names, which
// the next allocation writes over.
class VhdDisk final : public SparseDisk {
public:
    // `file` is the image file, opened and not yet locked; `name` names it in messages.
    VhdDisk(std::unique_ptr<ImageFile> file, std::string name);
    DiskFormat format() const override { return DiskFormat::DynamicVhd; }

private:
    void load() override;
    bool allocated(std::uint32_t block) const override;
    void readIn(std::uint32_t block, std::uint32_t at, std::uint8_t* out, std::size_t n) override;
    void writeIn(std::uint32_t block, std::uint32_t at, const std::uint8_t* data,
                 std::size_t n) override;
    void allocate(std::uint32_t block, std::uint32_t at, const std::uint8_t* data,
                  std::size_t n) override;

    // The block's sector bitmap, read once a load; whether every sector is in the image.
    const std::vector<std::uint8_t>& bitmap(std::uint32_t block);
    bool present(std::uint32_t block, std::uint32_t sector);
    std::uint64_t dataOf(std::uint32_t block) const;

    std::vector<std::uint8_t> footer_;
    std::uint64_t tableAt_ = 0;
    std::uint64_t freeAt_ = 0; // where the next block goes: after the last one and the table
    std::uint32_t bitmapSize_ = 0;
    std::vector<std::uint32_t> table_;
    std::vector<std::vector<std::uint8_t>> bitmaps_;
    std::vector<bool> full_;
};

} // namespace tavirel
