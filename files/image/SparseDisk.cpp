/*
 * Turns reads and writes at disk offsets into pieces that each stay within one container block,
 * and leaves the block map to the derived class. Taking the lock loads the map, and reads, writes
 * and size queries depend on that load. A load that fails with a FileError is kept and thrown
 * again by each of them.
 */
#include "files/image/SparseDisk.h"

#include <algorithm>
#include <cstring>

namespace tavirel {

SparseDisk::SparseDisk(std::unique_ptr<ImageFile> file, std::string name)
    : file_(std::move(file)), name_(std::move(name)) {}

// The name always fills %1 in the message, so `more` starts at %2.
void SparseDisk::refuse(const char* cause, std::vector<std::string> more) const {
    std::vector<std::string> args{name_};
    args.insert(args.end(), more.begin(), more.end());
    throw FileError(ErrCode::DiskNotReady, name_, cause, std::move(args));
}

bool SparseDisk::tryLock(Lock lock) {
    if (!file_->tryLock(lock)) return false;
    reload();
    return true;
}

void SparseDisk::reload() {
    // A container that fails its checks fails the disk's first read, where the drive handles
    // a failed use; the lock itself was taken.
    loaded_ = false;
    failure_.reset();
    try {
        load();
        loaded_ = true;
    } catch (const FileError& e) {
        failure_ = e;
    }
}

void SparseDisk::ready() const {
    if (failure_) throw *failure_;
    if (!loaded_) throw FileError(ErrCode::Internal, name_); // read before it was locked
}

std::uint64_t SparseDisk::size() const {
    ready();
    return diskSize_;
}

void SparseDisk::check(std::uint64_t offset, std::size_t n) const {
    ready();
    // Subtracting instead of adding keeps a huge offset or length from wrapping round and passing.
    if (offset > diskSize_ || n > diskSize_ - offset) throw FileError(ErrCode::DeviceIO, name_);
}

void SparseDisk::read(std::uint64_t offset, void* out, std::size_t n) {
    check(offset, n);
    auto* p = static_cast<std::uint8_t*>(out);
    while (n > 0) {
        // With blocks of 1048576 bytes, 1024 bytes at offset 1048064 become 512 bytes at 1048064
        // in block 0, then 512 at 0 in block 1.
        const auto block = static_cast<std::uint32_t>(offset / blockSize_);
        const auto at = static_cast<std::uint32_t>(offset % blockSize_);
        const std::size_t piece = std::min<std::uint64_t>(n, blockSize_ - at);
        if (allocated(block))
            readIn(block, at, p, piece);
        else
            std::memset(p, 0, piece);
        p += piece;
        offset += piece;
        n -= piece;
    }
}

void SparseDisk::write(std::uint64_t offset, const void* data, std::size_t n) {
    check(offset, n);
    if (!file_->writable()) throw FileError(ErrCode::PermissionDenied, name_);
    const auto* p = static_cast<const std::uint8_t*>(data);
    while (n > 0) {
        const auto block = static_cast<std::uint32_t>(offset / blockSize_);
        const auto at = static_cast<std::uint32_t>(offset % blockSize_);
        const std::size_t piece = std::min<std::uint64_t>(n, blockSize_ - at);
        if (allocated(block)) {
            writeIn(block, at, p, piece);
        } else {
            // What a failed allocation left in the file is what the next use reads.
            try {
                allocate(block, at, p, piece);
            } catch (...) {
                // The derived class's count and map may no longer match the file, so they are read
                // afresh before the error goes on.
                reload();
                throw;
            }
        }
        p += piece;
        offset += piece;
        n -= piece;
    }
}

} // namespace tavirel
