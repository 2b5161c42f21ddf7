#pragma once

#include "files/fat/Storage.h"

#include <filesystem>
#include <fstream>

namespace tavirel::test {

// A whole file as the FAT engine's storage, through the standard library alone: for tests
// that probe or open a volume without a drive around it.
class FileStorage final : public fat::Storage {
public:
    explicit FileStorage(const std::filesystem::path& path);
    std::uint64_t size() const override { return size_; }
    void read(std::uint64_t offset, void* out, std::size_t n) override;
    void write(std::uint64_t offset, const void* data, std::size_t n) override;
    void flush() override;

    // How many reads and writes went to the file.
    int reads = 0;
    int writes = 0;

private:
    std::filesystem::path path_;
    std::fstream file_;
    std::uint64_t size_;
};

} // namespace tavirel::test
