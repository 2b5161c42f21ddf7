/*
 * Confines reads and writes to one stretch of a larger Storage: each is checked first, then
 * shifted by the window's start.
 */
#include "files/fat/Storage.h"

#include "files/FileError.h"
#include "files/Wording.h"

namespace tavirel::fat {

Window::Window(Storage& base, std::uint64_t offset, std::uint64_t length, std::string name)
    : base_(base), offset_(offset), length_(length), name_(std::move(name)) {}

void Window::check(std::uint64_t offset, std::size_t n) const {
    // Subtracting avoids an offset + n that could wrap. With length 100 and offset 90, n may be at
    // most 10.
    if (offset > length_ || n > length_ - offset)
        throw FileError(ErrCode::DeviceIO, name_,
                        TAVIREL_TEXT("core", "%1: ボリュームの外を読み書きしようとしました。"
                                             "ディスクを検査してください。"),
                        {name_});
}

void Window::read(std::uint64_t offset, void* out, std::size_t n) {
    check(offset, n);
    base_.read(offset_ + offset, out, n);
}

void Window::write(std::uint64_t offset, const void* data, std::size_t n) {
    check(offset, n);
    base_.write(offset_ + offset, data, n);
}

} // namespace tavirel::fat
