#pragma once

#include "files/FileError.h"
#include "files/image/VirtualDisk.h"

#include <memory>
#include <optional>
#include <string>

namespace tavirel {

// A disk that its container keeps in blocks, each allocated when it is first written (dynamic
// VDI, dynamic VHD): a block not allocated reads as zeros. The header and the block map are
// read and checked each time the image file is locked, so that what another program wrote
// before is seen; a container that fails the checks refuses every read and write with the
// cause. A write into a block not allocated allocates it in the container's own way, in an
// order of writes that keeps the file whole at any kill, each step flushed before the next.
class SparseDisk : public VirtualDisk {
public:
    std::uint64_t size() const override;
    void read(std::uint64_t offset, void* out, std::size_t n) override;
    void write(std::uint64_t offset, const void* data, std::size_t n) override;
    void flush() override { file_->flush(); }
    bool writable() const override { return file_->writable(); }
    bool tryLock(Lock lock) override;
    FileStamp stamp() override { return file_->stamp(); }
    std::optional<Writer> otherWriter() override { return file_->otherWriter(); }

protected:
    SparseDisk(std::unique_ptr<ImageFile> file, std::string name);

    // Reads the header and the map afresh and checks them against the file's size; sets
    // diskSize_ and blockSize_. Throws a FileError whose cause names the format and the fault.
    virtual void load() = 0;
    virtual bool allocated(std::uint32_t block) const = 0;
    // `n` bytes at `at` in an allocated block.
    virtual void readIn(std::uint32_t block, std::uint32_t at, std::uint8_t* out,
                        std::size_t n) = 0;
    virtual void writeIn(std::uint32_t block, std::uint32_t at, const std::uint8_t* data,
                         std::size_t n) = 0;
    // Allocates the block, holding `data` at `at` and zeros around it.
    virtual void allocate(std::uint32_t block, std::uint32_t at, const std::uint8_t* data,
                          std::size_t n) = 0;

    ImageFile& file() { return *file_; }
    const std::string& name() const { return name_; }
    [[noreturn]] void refuse(const char* cause, std::vector<std::string> more = {}) const;

    std::uint64_t diskSize_ = 0;
    std::uint32_t blockSize_ = 0;

private:
    void reload();
    void ready() const;
    void check(std::uint64_t offset, std::size_t n) const;

    std::unique_ptr<ImageFile> file_;
    std::string name_;
    bool loaded_ = false;
    std::optional<FileError> failure_; // why the container cannot be used, found when locked
};

} // namespace tavirel
