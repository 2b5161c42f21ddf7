/*
 * Reads and writes a host file by position, within the length given at construction; the
 * descriptor's own position plays no part.
 */
#include "files/posix/BinaryFileOnFd.h"

#include "files/FileError.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace tavirel::posix {

void BinaryFileOnFd::readAt(std::uint64_t offset, void* buffer, std::size_t n) {
    auto* out = static_cast<char*>(buffer);
    std::size_t done = 0;
    while (done < n && offset + done < size_) {
        const ssize_t r =
            ::pread(fd_.get(), out + done, n - done, static_cast<off_t>(offset + done));
        if (r < 0) {
            if (errno == EINTR) continue;
            throwErrno(dos_);
        }
        // The file may have become shorter than `size_`; what is missing is zeroed below.
        if (r == 0) break;
        done += static_cast<std::size_t>(r);
    }
    // Also covers an offset at or past the end, where nothing was read.
    std::memset(out + done, 0, n - done);
}

void BinaryFileOnFd::writeAt(std::uint64_t offset, const void* buffer, std::size_t n) {
    if (offset >= size_) return;
    // A write across the end is cut short: with a size of 100, 20 bytes at 90 become 10.
    n = static_cast<std::size_t>(std::min<std::uint64_t>(n, size_ - offset));
    const auto* in = static_cast<const char*>(buffer);
    std::size_t done = 0;
    while (done < n) {
        const ssize_t w =
            ::pwrite(fd_.get(), in + done, n - done, static_cast<off_t>(offset + done));
        if (w < 0) {
            if (errno == EINTR) continue;
            throwErrno(dos_);
        }
        done += static_cast<std::size_t>(w);
    }
}

} // namespace tavirel::posix
