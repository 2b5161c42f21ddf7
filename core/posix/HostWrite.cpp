#include "core/posix/HostWrite.h"

#include "core/FileError.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavirel {

namespace {

void writeAll(int fd, const std::string& data, const std::string& dos) {
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t w = ::write(fd, data.data() + done, data.size() - done);
        if (w < 0 && errno == EINTR) continue;
        if (w < 0) throwErrno(dos);
        done += static_cast<std::size_t>(w);
    }
}

std::string parentOf(const std::string& host) {
    const auto slash = host.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : host.substr(0, slash);
}

} // namespace

void writeHostFile(const std::string& host, const std::string& data, CopyMode mode,
                   const std::string& dos) {
    struct stat st {};
    const bool exists = ::stat(host.c_str(), &st) == 0;
    if (!exists && errno != ENOENT) throwErrno(dos);
    // Windows refuses to replace a read-only file or a directory; so do we, also as root.
    if (exists && (!S_ISREG(st.st_mode) || !(st.st_mode & S_IWUSR)))
        throw FileError(ErrCode::PathFileAccess, dos);
    if (exists && mode == CopyMode::Scratch) {
        const int fd =
            ::open(host.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) throwErrno(dos);
        try {
            writeAll(fd, data, dos);
        } catch (...) {
            ::close(fd);
            throw;
        }
        if (::close(fd) != 0) throwErrno(dos);
        return;
    }
    std::string temp = parentOf(host) + "/.~tavirel-XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        if (errno == ENOENT) throw FileError(ErrCode::PathNotFound, dos);
        throwErrno(dos);
    }
    bool open = true;
    try {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        if (::fchmod(fd, 0666 & ~mask) != 0) throwErrno(dos);
        writeAll(fd, data, dos);
        if (mode == CopyMode::Replace && ::fsync(fd) != 0) throwErrno(dos);
        open = false;
        if (::close(fd) != 0) throwErrno(dos);
        if (::rename(temp.c_str(), host.c_str()) != 0) throwErrno(dos);
    } catch (...) {
        if (open) ::close(fd);
        ::unlink(temp.c_str());
        throw;
    }
}

} // namespace tavirel
