/*
 * Serves byte ranges of one existing file through a single stream, with the size taken once at
 * opening as a fixed limit, so a write cannot make the file grow.
 */
#include "tests/support/FileStorage.h"

#include "files/FileError.h"

namespace tavirel::test {

FileStorage::FileStorage(const std::filesystem::path& path)
    : path_(path), file_(path, std::ios::binary | std::ios::in | std::ios::out),
      size_(std::filesystem::file_size(path)) {
    if (!file_) throw FileError(ErrCode::FileNotFound, path.string());
}

void FileStorage::read(std::uint64_t offset, void* out, std::size_t n) {
    // Compares n with what is left, since offset + n could wrap: in 1024 bytes, offset 1000 leaves
    // 24, so 25 fails. Refused calls are not counted.
    if (offset > size_ || n > size_ - offset) throw FileError(ErrCode::DeviceIO, path_.string());
    ++reads;
    file_.seekg(static_cast<std::streamoff>(offset));
    file_.read(static_cast<char*>(out), static_cast<std::streamsize>(n));
    if (!file_) throw FileError(ErrCode::DeviceIO, path_.string());
}

void FileStorage::write(std::uint64_t offset, const void* data, std::size_t n) {
    if (offset > size_ || n > size_ - offset) throw FileError(ErrCode::DeviceIO, path_.string());
    ++writes;
    file_.seekp(static_cast<std::streamoff>(offset));
    file_.write(static_cast<const char*>(data), static_cast<std::streamsize>(n));
    if (!file_) throw FileError(ErrCode::DeviceIO, path_.string());
}

void FileStorage::flush() {
    file_.flush();
}

} // namespace tavirel::test
