/*
 * Opens, reads, writes and copies host files through raw descriptors. A file is checked by name
 * before it is opened and by descriptor afterwards, and an Fd holds it until it is handed over.
 * The transfer loops carry on after short or interrupted calls, so callers need not deal with
 * partial results.
 */
#include "files/posix/Descriptors.h"

#include "files/FileError.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace tavirel::posix {

Fd::~Fd() {
    if (fd_ >= 0) ::close(fd_);
}

Fd& Fd::operator=(Fd&& other) noexcept {
    // Moving an Fd onto itself would close the descriptor and then keep its dead number.
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.release();
    }
    return *this;
}

std::string joinHost(const std::string& dir, const std::string& name) {
    if (!dir.empty() && dir.back() == '/') return dir + name;
    return dir + '/' + name;
}

// "/a/b" gives "/a", "/a" gives "/", and a bare "a" gives ".".
std::string parentOf(const std::string& host) {
    const auto slash = host.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return host.substr(0, slash);
}

// A path that ends in a slash gives an empty name.
std::string baseOf(const std::string& host) {
    const auto slash = host.find_last_of('/');
    return slash == std::string::npos ? host : host.substr(slash + 1);
}

struct stat statRegular(const std::string& host, const std::string& dos, const struct stat* known) {
    struct stat st {};
    // A caller that has already looked passes its result and saves a call. stat() follows links,
    // so a link to a regular file passes.
    if (known)
        st = *known;
    else if (::stat(host.c_str(), &st) != 0)
        throwErrno(dos);
    if (!S_ISREG(st.st_mode)) throw FileError(ErrCode::PathFileAccess, dos);
    return st;
}

int openRegular(const std::string& host, const std::string& dos, int flags,
                const struct stat* known, std::uint64_t* size) {
    statRegular(host, dos, known);
    // O_NONBLOCK keeps the open from waiting if the name has become a FIFO since the check; it
    // stays set on the descriptor returned.
    Fd fd(::open(host.c_str(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0) throwErrno(dos);
    // What was opened is checked again: the name may have changed hands since the look.
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) throwErrno(dos);
    if (!S_ISREG(st.st_mode)) throw FileError(ErrCode::PathFileAccess, dos);
    if (size) *size = static_cast<std::uint64_t>(st.st_size);
    // From here the caller owns the descriptor; a throw before this closes it.
    return fd.release();
}

void writeAll(int fd, const char* data, std::size_t n, const std::string& dos) {
    while (n > 0) {
        const ssize_t w = ::write(fd, data, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            throwErrno(dos);
        }
        data += w;
        n -= static_cast<std::size_t>(w);
    }
}

void writeAllAt(int fd, const std::string& data, std::uint64_t offset, const std::string& dos) {
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t w =
            ::pwrite(fd, data.data() + done, data.size() - done, static_cast<off_t>(offset + done));
        if (w < 0) {
            if (errno == EINTR) continue;
            throwErrno(dos);
        }
        done += static_cast<std::size_t>(w);
    }
}

// Copies from the current position of `in` to its end, writing at the current position of `out`.
void copyDescriptor(int in, int out, const std::string& dos) {
    bool kernelCopy = true;
    while (kernelCopy) {
        const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, 1 << 30, 0);
        if (n == 0) return;
        if (n > 0) continue;
        if (errno == EINTR) continue;
        // These errors mean that the kernel cannot copy between these two files, not that the copy
        // failed.
        if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP)
            throwErrno(dos);
        // copy_file_range() moved both positions with each part it copied, so the loop below goes
        // on where it stopped.
        kernelCopy = false;
    }
    std::array<char, 1 << 16> buffer{};
    for (;;) {
        const ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n == 0) return;
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            throwErrno(dos);
        }
        writeAll(out, buffer.data(), static_cast<std::size_t>(n), dos);
    }
}

bool readHeadAt(int fd, std::vector<std::uint8_t>& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t r =
            ::pread(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (r < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (r == 0) break;
        done += static_cast<std::size_t>(r);
    }
    std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(done), bytes.end(), 0);
    return true;
}

std::string readAll(int fd, const std::string& dos) {
    std::string text;
    std::array<char, 1 << 16> buffer{};
    for (;;) {
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n == 0) return text;
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            throwErrno(dos);
        }
        text.append(buffer.data(), static_cast<std::size_t>(n));
    }
}

// umask() gives the old mask only in exchange for a new one, so it is set to 0 and put back at
// once.
mode_t currentUmask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

} // namespace tavirel::posix
