#pragma once

#include <cstdint>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

// Descriptor and I/O helpers of the host-folder file services. Every failure is a FileError
// that names the DOS path the caller was given.
namespace tavirel::posix {

// Closes a descriptor when it goes out of scope; a failing close is of no use to report here.
class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    Fd(Fd&& other) noexcept : fd_(other.release()) {}
    Fd& operator=(Fd&& other) noexcept;
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd();
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

std::string joinHost(const std::string& dir, const std::string& name);
std::string parentOf(const std::string& host);
std::string baseOf(const std::string& host);

// A path that is not a regular file is never opened: a FIFO would block, a device could do
// anything. Missing is 53; a directory or any other kind of node is 75.
struct stat statRegular(const std::string& host, const std::string& dos,
                        const struct stat* known = nullptr);
// Opens a regular file and checks again what was opened; gives its length in `size`.
int openRegular(const std::string& host, const std::string& dos, int flags,
                const struct stat* known = nullptr, std::uint64_t* size = nullptr);

void writeAll(int fd, const char* data, std::size_t n, const std::string& dos);
// Writes all of `data` at `offset`, whatever the descriptor's position.
void writeAllAt(int fd, const std::string& data, std::uint64_t offset, const std::string& dos);
void copyDescriptor(int in, int out, const std::string& dos);
// Fills `bytes` with the first bytes of an open file, zeros past its end; false when the
// descriptor cannot be read by position: a FIFO or socket (ESPIPE) or a folder (EISDIR).
bool readHeadAt(int fd, std::vector<std::uint8_t>& bytes);
// Everything that is left to read from `fd`.
std::string readAll(int fd, const std::string& dos);

mode_t currentUmask();

} // namespace tavirel::posix
