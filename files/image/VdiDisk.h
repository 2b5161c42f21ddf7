#pragma once

#include "files/image/SparseDisk.h"

#include <vector>

namespace tavirel {

// A dynamically allocated VDI, VirtualBox's default disk: a header, a map with one entry per
// block of the disk (the block's place among the allocated blocks, or none), and the allocated
// blocks one after another. A new block goes after the last one: its data first, then its map
// entry together with the header's count of allocated blocks, each flushed. A kill before the
// second write leaves a block that nothing maps, which the next allocation writes over.
class VdiDisk final : public SparseDisk {
public:
    // `file` is the image file, opened and not yet locked; `name` names it in messages.
    VdiDisk(std::unique_ptr<ImageFile> file, std::string name);
    DiskFormat format() const override { return DiskFormat::DynamicVdi; }

private:
    void load() override;
    bool allocated(std::uint32_t block) const override;
    void readIn(std::uint32_t block, std::uint32_t at, std::uint8_t* out, std::size_t n) override;
    void writeIn(std::uint32_t block, std::uint32_t at, const std::uint8_t* data,
                 std::size_t n) override;
    void allocate(std::uint32_t block, std::uint32_t at, const std::uint8_t* data,
                  std::size_t n) override;
    std::uint64_t placeOf(std::uint32_t block) const;

    std::uint64_t mapAt_ = 0, dataAt_ = 0;
    std::uint32_t allocatedCount_ = 0;
    std::vector<std::uint32_t> map_;
};

} // namespace tavirel
