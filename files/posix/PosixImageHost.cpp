#include "files/posix/PosixImageHost.h"

#include "files/FileError.h"
#include "files/Wording.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavirel {

namespace {

std::int64_t nanoseconds(const struct timespec& t) {
    return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

class PosixImageFile final : public ImageFile {
public:
    PosixImageFile(int fd, bool writable, std::string path, std::uint64_t size)
        : fd_(fd), writable_(writable), path_(std::move(path)), size_(size) {}
    ~PosixImageFile() override { ::close(fd_); } // the locks go with the descriptor
    PosixImageFile(const PosixImageFile&) = delete;
    PosixImageFile& operator=(const PosixImageFile&) = delete;

    std::uint64_t size() const override { return size_; }

    void read(std::uint64_t offset, void* out, std::size_t n) override {
        check(offset, n);
        auto* p = static_cast<char*>(out);
        for (std::size_t done = 0; done < n;) {
            const ssize_t r = ::pread(fd_, p + done, n - done, static_cast<off_t>(offset + done));
            if (r < 0 && errno == EINTR) continue;
            if (r < 0) throwErrno(path_);
            if (r == 0) throw FileError(ErrCode::DeviceIO, path_); // shorter than it was
            done += static_cast<std::size_t>(r);
        }
    }

    void write(std::uint64_t offset, const void* data, std::size_t n) override {
        check(offset, n);
        if (!writable_) throw FileError(ErrCode::PermissionDenied, path_);
        const auto* p = static_cast<const char*>(data);
        for (std::size_t done = 0; done < n;) {
            const ssize_t r = ::pwrite(fd_, p + done, n - done, static_cast<off_t>(offset + done));
            if (r < 0 && errno == EINTR) continue;
            if (r < 0) throwErrno(path_);
            done += static_cast<std::size_t>(r);
        }
    }

    void writeGrowing(std::uint64_t offset, const void* data, std::size_t n) override {
        if (!writable_) throw FileError(ErrCode::PermissionDenied, path_);
        const auto* p = static_cast<const char*>(data);
        for (std::size_t done = 0; done < n;) {
            const ssize_t r = ::pwrite(fd_, p + done, n - done, static_cast<off_t>(offset + done));
            if (r < 0 && errno == EINTR) continue;
            if (r < 0) throwErrno(path_);
            done += static_cast<std::size_t>(r);
            size_ = std::max<std::uint64_t>(size_, offset + done);
        }
    }

    void flush() override {
        if (writable_ && ::fdatasync(fd_) != 0) throwErrno(path_);
    }

    bool writable() const override { return writable_; }

    bool tryLock(Lock lock) override {
        const bool exclusive = lock == Lock::Exclusive;
        struct flock range {};
        range.l_type = exclusive ? F_WRLCK : F_RDLCK;
        range.l_whence = SEEK_SET; // from 0 to the end, whatever the end will be
        if (::fcntl(fd_, F_OFD_SETLK, &range) != 0) {
            if (errno == EAGAIN || errno == EACCES) return false;
            // A file system without these locks cannot show them to anyone: go on without.
        }
        if (::flock(fd_, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
            if (errno != EWOULDBLOCK && errno != EINTR) return true;
            // Hold nothing while waiting, so that the other program can finish.
            range.l_type = F_UNLCK;
            ::fcntl(fd_, F_OFD_SETLK, &range);
            return false;
        }
        return true;
    }

    FileStamp stamp() override {
        struct stat st {};
        if (::fstat(fd_, &st) != 0) throwErrno(path_);
        FileStamp s;
        s.size = static_cast<std::uint64_t>(st.st_size);
        s.modified = nanoseconds(st.st_mtim);
        s.changed = nanoseconds(st.st_ctim);
        s.device = static_cast<std::uint64_t>(st.st_dev);
        s.file = static_cast<std::uint64_t>(st.st_ino);
        size_ = s.size;
        return s;
    }

private:
    void check(std::uint64_t offset, std::size_t n) const {
        if (offset > size_ || n > size_ - offset) throw FileError(ErrCode::DeviceIO, path_);
    }

    int fd_;
    bool writable_;
    std::string path_;
    std::uint64_t size_;
};

} // namespace

PosixImageHost::PosixImageHost(PosixFileServices& host, std::string drivesDir)
    : host_(host), drivesDir_(std::move(drivesDir)) {}

ImageHost::Kind PosixImageHost::kindOf(const std::string& path, int& error) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        error = codeFromErrno(errno);
        return Kind::Missing;
    }
    if (S_ISDIR(st.st_mode)) return Kind::Folder;
    return S_ISREG(st.st_mode) ? Kind::File : Kind::Other;
}

std::string PosixImageHost::canonical(const std::string& path) {
    std::array<char, PATH_MAX> buffer{};
    return ::realpath(path.c_str(), buffer.data()) ? std::string(buffer.data()) : path;
}

std::unique_ptr<ImageFile> PosixImageHost::open(const std::string& path, bool write) {
    // O_NONBLOCK: a FIFO put where the image was opens at once, and is then refused.
    constexpr int kFlags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    bool writable = write;
    int fd = ::open(path.c_str(), (write ? O_RDWR : O_RDONLY) | kFlags);
    if (fd < 0 && write && (errno == EACCES || errno == EROFS || errno == EPERM)) {
        writable = false;
        fd = ::open(path.c_str(), O_RDONLY | kFlags);
    }
    if (fd < 0) throwErrno(path);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        throw FileError(ErrCode::DeviceUnavailable, path,
                        TAVIREL_TEXT("core", "%1: フォルダーでもディスクイメージのファイルでも"
                                             "ありません。"),
                        {path});
    }
    return std::make_unique<PosixImageFile>(fd, writable, path,
                                            static_cast<std::uint64_t>(st.st_size));
}

ImageHost::DriveImage PosixImageHost::imageEntry(char letter) {
    // The drives/ entry, named by its letter in either case, as the host services look.
    for (const char c : {static_cast<char>(letter - 'A' + 'a'), letter}) {
        const std::string entry = drivesDir_ + "/" + std::string(1, c);
        struct stat st {};
        if (::stat(entry.c_str(), &st) != 0) {
            if (::lstat(entry.c_str(), &st) == 0) break; // a link to nothing: not ready
            continue;
        }
        if (!S_ISREG(st.st_mode)) break;
        return {canonical(entry), static_cast<std::uint64_t>(st.st_dev),
                static_cast<std::uint64_t>(st.st_ino)};
    }
    return {};
}

void PosixImageHost::mapFolder(char letter, const std::string& path) {
    host_.mapDrive(letter, path);
}

void PosixImageHost::writeFile(const std::string& dosPath, const std::string& data, CopyMode mode) {
    host_.writeFile(dosPath, data, mode);
}

} // namespace tavirel
