/*
 * Opens disk image files on Windows and hands them out as objects that read, write and lock at
 * byte offsets. `open` makes one read-only handle and notes the size; the object then owns that
 * handle. `tryLock` with an exclusive lock adds a second handle for writing, so `write` and
 * `writeGrowing` work only after it has succeeded. Reads go through whichever handle holds the
 * lock. `size_` bounds `read` and `write`, and is brought up to date by `stamp` and
 * `writeGrowing`. Failed system calls mostly end in `fail`, which turns the last Windows error
 * into a FileError.
 */
#include "files/win32/Win32ImageHost.h"

#include "files/FileError.h"
#include "files/Wording.h"
#include "files/win32/Win32Error.h"

#include <vector>
#include <windows.h>

namespace tavirel {

namespace {

// Asks for the length first, then converts into a string of exactly that size. Empty input returns
// early because MultiByteToWideChar treats a length of 0 as an error; a failed conversion gives an
// empty string.
std::wstring wide(const std::string& utf8) {
    if (utf8.empty()) return {};
    const int n =
        ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n > 0 ? n : 0), L'\0');
    if (n > 0)
        ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(),
                              n);
    return out;
}

std::string narrow(const std::wstring& text) {
    if (text.empty()) return {};
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                        nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
    if (n > 0)
        ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n,
                              nullptr, nullptr);
    return out;
}

// Call it straight after the failing system call, before anything else can change the thread's
// last error. Sharing and lock violations get their own text, since the user can cure those by
// closing the other program.
[[noreturn]] void fail(const std::string& path) {
    const DWORD err = ::GetLastError();
    if (err == ERROR_SHARING_VIOLATION || err == ERROR_LOCK_VIOLATION)
        throw FileError(ErrCode::PermissionDenied, path,
                        TAVIREL_TEXT("core", "%1 は他のプログラムが使っています。"
                                             "先にエミュレーターを終了してください。"),
                        {path});
    throw FileError(codeFromWin32Error(err), path);
}

// Splits a 64-bit offset into the two halves Windows takes: 0x100000010 becomes Offset 0x10 and
// OffsetHigh 1. As each transfer names its own offset, no code here depends on the handle's file
// pointer.
OVERLAPPED at(std::uint64_t offset) {
    OVERLAPPED o{};
    o.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
    o.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return o;
}

// FILETIME counts 100 ns from 1601; the stamps count nanoseconds from 1970.
std::int64_t nanoseconds(const FILETIME& t) {
    const std::uint64_t ticks =
        (static_cast<std::uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
    // The constant is 1970-01-01 in FILETIME ticks, so that moment gives 0, and 10,000,000 ticks
    // later gives 1,000,000,000 nanoseconds.
    return (static_cast<std::int64_t>(ticks) - 116444736000000000LL) * 100;
}

// The file is read through a handle that shares reading and writing; a second handle, opened
// for writing with a share mode that lets others only read, comes with the exclusive lock and
// goes with it. Windows enforces that share mode against every program: while another one
// has the image open for writing, the handle cannot be had; while it is held, no other program
// can open the image for writing.
class Win32ImageFile final : public ImageFile {
public:
    // Takes over `h`, which the destructor closes. `name` is kept for reopening the file in
    // `tryLock`, `path` for error messages.
    Win32ImageFile(HANDLE h, std::wstring name, bool writable, std::string path, std::uint64_t size)
        : h_(h), name_(std::move(name)), writable_(writable), path_(std::move(path)), size_(size) {}
    ~Win32ImageFile() override {
        if (rw_ != INVALID_HANDLE_VALUE) ::CloseHandle(rw_); // the lock goes with the handle
        ::CloseHandle(h_);
    }
    Win32ImageFile(const Win32ImageFile&) = delete;
    Win32ImageFile& operator=(const Win32ImageFile&) = delete;

    std::uint64_t size() const override { return size_; }

    void read(std::uint64_t offset, void* out, std::size_t n) override {
        check(offset, n);
        // A region locked through one handle cannot be read through another.
        const HANDLE io = rw_ != INVALID_HANDLE_VALUE ? rw_ : h_;
        auto* p = static_cast<char*>(out);
        for (std::size_t done = 0; done < n;) {
            OVERLAPPED o = at(offset + done);
            DWORD got = 0;
            // One call moves at most 1 GiB, as a DWORD count cannot hold every size_t. The loop
            // also carries on after a short transfer.
            const DWORD want = static_cast<DWORD>(std::min<std::size_t>(n - done, 1u << 30));
            if (!::ReadFile(io, p + done, want, &got, &o)) fail(path_);
            // Without this a transfer of zero bytes would repeat forever.
            if (got == 0) throw FileError(ErrCode::DeviceIO, path_);
            done += got;
        }
    }

    // Stays within the known size; only `writeGrowing` may go past it. Needs the exclusive lock,
    // because `rw_` exists only while that is held.
    void write(std::uint64_t offset, const void* data, std::size_t n) override {
        check(offset, n);
        if (rw_ == INVALID_HANDLE_VALUE) throw FileError(ErrCode::PermissionDenied, path_);
        const auto* p = static_cast<const char*>(data);
        for (std::size_t done = 0; done < n;) {
            OVERLAPPED o = at(offset + done);
            DWORD put = 0;
            const DWORD want = static_cast<DWORD>(std::min<std::size_t>(n - done, 1u << 30));
            if (!::WriteFile(rw_, p + done, want, &put, &o)) fail(path_);
            if (put == 0) throw FileError(ErrCode::DeviceIO, path_);
            done += put;
        }
    }

    void writeGrowing(std::uint64_t offset, const void* data, std::size_t n) override {
        if (rw_ == INVALID_HANDLE_VALUE) throw FileError(ErrCode::PermissionDenied, path_);
        const auto* p = static_cast<const char*>(data);
        for (std::size_t done = 0; done < n;) {
            OVERLAPPED o = at(offset + done);
            DWORD put = 0;
            const DWORD want = static_cast<DWORD>(std::min<std::size_t>(n - done, 1u << 30));
            if (!::WriteFile(rw_, p + done, want, &put, &o)) fail(path_);
            if (put == 0) throw FileError(ErrCode::DeviceIO, path_);
            done += put;
            // Updated after each piece, so that `size_` covers what was written even if a later
            // piece throws. Overwriting inside the file leaves it as it is.
            size_ = std::max<std::uint64_t>(size_, offset + done);
        }
    }

    void flush() override {
        // Without a writer there is nothing to flush, and the call succeeds.
        if (rw_ != INVALID_HANDLE_VALUE && !::FlushFileBuffers(rw_)) fail(path_);
    }

    bool writable() const override { return writable_; }

    // Never waits: false means that another holder is in the way. Asking again for the lock
    // already held changes nothing. A change of kind drops the old lock first, so after false or
    // an exception no lock is held, not even the earlier shared one.
    bool tryLock(Lock lock) override {
        const bool exclusive = lock == Lock::Exclusive;
        if (locked_ && exclusive == exclusive_) return true;
        // Windows does not turn a shared lock into an exclusive one: the one is let go first.
        unlock();
        if (!exclusive) {
            if (!lockWhole(h_, false)) return false;
            exclusive_ = false;
            return true;
        }
        // This open succeeds beside `h_` because `h_` asked for reading only and shares writing.
        rw_ = ::CreateFileW(name_.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (rw_ == INVALID_HANDLE_VALUE) {
            // Another program has it open for writing: it may be ours, about to finish.
            if (::GetLastError() == ERROR_SHARING_VIOLATION) return false;
            fail(path_);
        }
        // The name is opened a second time and could by now lead to another file; locking and
        // writing that one would change the wrong image.
        if (!sameFile(h_, rw_)) {
            closeWriter();
            throw FileError(ErrCode::DeviceIO, path_,
                            TAVIREL_TEXT("core", "%1 が読み書きの途中で他のプログラムに"
                                                 "変えられました。"),
                            {path_});
        }
        if (!lockWhole(rw_, true)) {
            closeWriter();
            return false;
        }
        exclusive_ = true;
        return true;
    }

    FileStamp stamp() override {
        BY_HANDLE_FILE_INFORMATION info{};
        if (!::GetFileInformationByHandle(h_, &info)) fail(path_);
        FileStamp s;
        s.size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
        s.modified = nanoseconds(info.ftLastWriteTime);
        s.device = info.dwVolumeSerialNumber;
        s.file = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
        // Later range checks use the size found here, so a change of length by another program
        // counts from this call on.
        size_ = s.size;
        return s;
    }

private:
    void check(std::uint64_t offset, std::size_t n) const {
        // Subtracting instead of adding keeps a huge `n` from wrapping around. With a size of
        // 1000, offset 900 allows 100 bytes but not 101; offset 1000 allows only 0.
        if (offset > size_ || n > size_ - offset) throw FileError(ErrCode::DeviceIO, path_);
    }
    // Volume serial number and file index together identify a file. If either query fails, the
    // files count as different.
    static bool sameFile(HANDLE a, HANDLE b) {
        BY_HANDLE_FILE_INFORMATION x{}, y{};
        return ::GetFileInformationByHandle(a, &x) && ::GetFileInformationByHandle(b, &y) &&
               x.dwVolumeSerialNumber == y.dwVolumeSerialNumber &&
               x.nFileIndexHigh == y.nFileIndexHigh && x.nFileIndexLow == y.nFileIndexLow;
    }
    bool lockWhole(HANDLE h, bool exclusive) {
        OVERLAPPED o = at(0);
        const DWORD flags = LOCKFILE_FAIL_IMMEDIATELY | (exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0);
        // Records failure as well as success in `locked_`. The caller sets `exclusive_`
        // afterwards, and it has meaning only while `locked_` is true.
        locked_ = ::LockFileEx(h, flags, 0, MAXDWORD, MAXDWORD, &o) != 0;
        return locked_;
    }
    // The region must be released through the handle that locked it, hence before `closeWriter`
    // gives up `rw_`. Safe to call with no lock held.
    void unlock() {
        if (locked_) {
            OVERLAPPED o = at(0);
            ::UnlockFileEx(exclusive_ ? rw_ : h_, 0, MAXDWORD, MAXDWORD, &o);
            locked_ = false;
        }
        closeWriter();
    }
    void closeWriter() {
        if (rw_ == INVALID_HANDLE_VALUE) return;
        ::CloseHandle(rw_);
        rw_ = INVALID_HANDLE_VALUE;
    }

    HANDLE h_;
    HANDLE rw_ = INVALID_HANDLE_VALUE;
    std::wstring name_;
    bool writable_;
    std::string path_;
    std::uint64_t size_;
    bool locked_ = false;
    bool exclusive_ = false;
};

} // namespace

// Sets `error` only for Missing, which covers every failure to get the attributes, not just an
// absent file.
ImageHost::Kind Win32ImageHost::kindOf(const std::string& path, int& error) {
    // A device (\\.\PhysicalDrive0) is no image file.
    if (path.rfind("\\\\.\\", 0) == 0 || path.rfind("\\\\?\\", 0) == 0) return Kind::Other;
    const DWORD attributes = ::GetFileAttributesW(wide(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        error = codeFromWin32Error(::GetLastError());
        return Kind::Missing;
    }
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? Kind::Folder : Kind::File;
}

std::string Win32ImageHost::canonical(const std::string& path) {
    const std::wstring given = wide(path);
    std::vector<wchar_t> buffer(MAX_PATH);
    for (int attempt = 0; attempt < 2; ++attempt) {
        const DWORD n = ::GetFullPathNameW(given.c_str(), static_cast<DWORD>(buffer.size()),
                                           buffer.data(), nullptr);
        if (n == 0) return path;
        // On success the result excludes the terminating null and is smaller than the buffer;
        // otherwise it is the size needed. A 300-character path first returns 301, the buffer
        // grows to 302, and the second try fits. If that fails too, the path comes back unchanged.
        if (n < buffer.size()) return narrow(std::wstring(buffer.data(), n));
        buffer.resize(n + 1);
    }
    return path;
}

// `write` opens nothing for writing here; it only decides, with the read-only attribute, what
// `writable()` reports.
std::unique_ptr<ImageFile> Win32ImageHost::open(const std::string& path, bool write) {
    const std::wstring name = wide(path);
    const HANDLE h = ::CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                   nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) fail(path);
    BY_HANDLE_FILE_INFORMATION info{};
    // Character devices and pipes can be opened by name too, but have no offsets to read at, so
    // only disk files pass.
    if (::GetFileType(h) != FILE_TYPE_DISK || !::GetFileInformationByHandle(h, &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        ::CloseHandle(h);
        throw FileError(ErrCode::DeviceUnavailable, path,
                        TAVIREL_TEXT("core", "%1: フォルダーでもディスクイメージのファイルでも"
                                             "ありません。"),
                        {path});
    }
    const std::uint64_t size =
        (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    const bool writable = write && !(info.dwFileAttributes & FILE_ATTRIBUTE_READONLY);
    return std::make_unique<Win32ImageFile>(h, name, writable, path, size);
}

void Win32ImageHost::mapFolder(char, const std::string& path) {
    throw FileError(ErrCode::DeviceUnavailable, path,
                    TAVIREL_TEXT("core", "%1: Windows ではフォルダーをドライブにできません。"
                                         "ディスクイメージを指定してください。"),
                    {path});
}

} // namespace tavirel
