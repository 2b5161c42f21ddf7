#include "files/posix/PosixImageHost.h"

#include "files/FileError.h"
#include "files/Wording.h"
#include "files/posix/PosixImageHost_writers.h"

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

// The file is read through a descriptor opened for reading, which also carries flock; a
// second one, opened for writing, comes with the exclusive lock and carries its OFD lock, and
// goes with it, so that while this program waits for a lock no one sees it as a writer.
class PosixImageFile final : public ImageFile {
public:
    PosixImageFile(int fd, bool writable, std::string path, std::uint64_t size)
        : fd_(fd), writable_(writable), path_(std::move(path)), size_(size) {}
    ~PosixImageFile() override {
        // The writer goes first: by the time the lock is let go, no one sees it open.
        if (rw_ >= 0) ::close(rw_);
        ::close(fd_); // the locks go with the descriptors
    }
    PosixImageFile(const PosixImageFile&) = delete;
    PosixImageFile& operator=(const PosixImageFile&) = delete;

    std::uint64_t size() const override { return size_; }

    void read(std::uint64_t offset, void* out, std::size_t n) override {
        check(offset, n);
        auto* p = static_cast<char*>(out);
        const int fd = rw_ >= 0 ? rw_ : fd_;
        for (std::size_t done = 0; done < n;) {
            const ssize_t r = ::pread(fd, p + done, n - done, static_cast<off_t>(offset + done));
            if (r < 0 && errno == EINTR) continue;
            if (r < 0) throwErrno(path_);
            if (r == 0) throw FileError(ErrCode::DeviceIO, path_); // shorter than it was
            done += static_cast<std::size_t>(r);
        }
    }

    void write(std::uint64_t offset, const void* data, std::size_t n) override {
        check(offset, n);
        if (rw_ < 0) throw FileError(ErrCode::PermissionDenied, path_);
        const auto* p = static_cast<const char*>(data);
        for (std::size_t done = 0; done < n;) {
            const ssize_t r = ::pwrite(rw_, p + done, n - done, static_cast<off_t>(offset + done));
            if (r < 0 && errno == EINTR) continue;
            if (r < 0) throwErrno(path_);
            done += static_cast<std::size_t>(r);
        }
    }

    void writeGrowing(std::uint64_t offset, const void* data, std::size_t n) override {
        if (rw_ < 0) throw FileError(ErrCode::PermissionDenied, path_);
        const auto* p = static_cast<const char*>(data);
        for (std::size_t done = 0; done < n;) {
            const ssize_t r = ::pwrite(rw_, p + done, n - done, static_cast<off_t>(offset + done));
            if (r < 0 && errno == EINTR) continue;
            if (r < 0) throwErrno(path_);
            done += static_cast<std::size_t>(r);
            size_ = std::max<std::uint64_t>(size_, offset + done);
        }
    }

    void flush() override {
        if (rw_ >= 0 && ::fdatasync(rw_) != 0) throwErrno(path_);
    }

    bool writable() const override { return writable_; }

    bool tryLock(Lock lock) override {
        const bool exclusive = lock == Lock::Exclusive;
        // Our own read lock would stand in the way of the write lock on the other descriptor.
        setOfd(fd_, F_UNLCK);
        if (!exclusive && rw_ >= 0) {
            ::close(rw_);
            rw_ = -1;
        }
        if (::flock(fd_, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0 &&
            (errno == EWOULDBLOCK || errno == EINTR))
            return false;
        // (A file system without flock cannot show it to anyone: the OFD lock alone stands.)
        if (!exclusive) {
            if (setOfd(fd_, F_RDLCK)) return true;
            ::flock(fd_, LOCK_UN); // hold nothing while waiting, so the other can finish
            return false;
        }
        if (rw_ < 0) openForWriting();
        if (setOfd(rw_, F_WRLCK)) return true;
        ::close(rw_);
        rw_ = -1;
        ::flock(fd_, LOCK_UN);
        return false;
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

    std::optional<Writer> otherWriter() override {
        struct stat st {};
        if (::fstat(fd_, &st) != 0) throwErrno(path_);
        return writerOf(st.st_dev, st.st_ino);
    }

private:
    void check(std::uint64_t offset, std::size_t n) const {
        if (offset > size_ || n > size_ - offset) throw FileError(ErrCode::DeviceIO, path_);
    }

    // An OFD lock on the whole file, from 0 to whatever the end will be; false where another
    // program holds one that conflicts. A file system without them cannot show them to
    // anyone: it goes on without.
    static bool setOfd(int fd, short type) {
        struct flock range {};
        range.l_type = type;
        range.l_whence = SEEK_SET;
        if (::fcntl(fd, F_OFD_SETLK, &range) == 0) return true;
        return errno != EAGAIN && errno != EACCES;
    }

    void openForWriting() {
        const int rw = ::open(path_.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        if (rw < 0) {
            const int error = errno;
            ::flock(fd_, LOCK_UN);
            errno = error;
            throwErrno(path_);
        }
        struct stat mine {
        }, theirs{};
        // The path must still name the file that was read.
        if (::fstat(fd_, &mine) != 0 || ::fstat(rw, &theirs) != 0 || mine.st_dev != theirs.st_dev ||
            mine.st_ino != theirs.st_ino) {
            ::close(rw);
            ::flock(fd_, LOCK_UN);
            throw FileError(ErrCode::DeviceIO, path_,
                            TAVIREL_TEXT("core", "%1 が読み書きの途中で他のプログラムに"
                                                 "変えられました。"),
                            {path_});
        }
        rw_ = rw;
    }

    int fd_;
    int rw_ = -1;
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
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) throwErrno(path);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        throw FileError(ErrCode::DeviceUnavailable, path,
                        TAVIREL_TEXT("core", "%1: フォルダーでもディスクイメージのファイルでも"
                                             "ありません。"),
                        {path});
    }
    // Whether it may be written later, asked without opening it for writing now.
    const bool writable = write && ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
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

} // namespace tavirel
