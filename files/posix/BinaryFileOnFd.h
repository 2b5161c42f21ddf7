#pragma once

#include "files/FileServices.h"
#include "files/posix/Descriptors.h"

#include <string>

namespace tavirel::posix {

// An open host file for positioned reads and writes. Bytes past its end read as zero, and a
// write never changes its length; the descriptor is closed with the object.
class BinaryFileOnFd final : public BinaryFile {
public:
    BinaryFileOnFd(int fd, std::string dos, std::uint64_t size)
        : fd_(fd), dos_(std::move(dos)), size_(size) {}
    void readAt(std::uint64_t offset, void* buffer, std::size_t n) override;
    void writeAt(std::uint64_t offset, const void* buffer, std::size_t n) override;
    std::uint64_t size() const override { return size_; }

private:
    Fd fd_;
    std::string dos_;
    std::uint64_t size_ = 0;
};

} // namespace tavirel::posix
