#include "files/win32/Win32ImageHost.h"

#include "files/FileError.h"
#include "files/Wording.h"
#include "files/win32/Win32Error.h"

#include <vector>
#include <windows.h>

namespace tavirel {

namespace {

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

[[noreturn]] void fail(const std::string& path) {
    const DWORD err = ::GetLastError();
    if (err == ERROR_SHARING_VIOLATION || err == ERROR_LOCK_VIOLATION)
        throw FileError(ErrCode::PermissionDenied, path,
                        TAVIREL_TEXT("core", "%1 は他のプログラムが使っています。"
                                             "先にエミュレーターを終了してください。"),
                        {path});
    throw FileError(codeFromWin32Error(err), path);
}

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
    return (static_cast<std::int64_t>(ticks) - 116444736000000000LL) * 100;
}

class Win32ImageFile final : public ImageFile {
public:
    Win32ImageFile(HANDLE h, bool writable, std::string path, std::uint64_t size)
        : h_(h), writable_(writable), path_(std::move(path)), size_(size) {}
    ~Win32ImageFile() override { ::CloseHandle(h_); } // the lock goes with the handle
    Win32ImageFile(const Win32ImageFile&) = delete;
    Win32ImageFile& operator=(const Win32ImageFile&) = delete;

    std::uint64_t size() const override { return size_; }

    void read(std::uint64_t offset, void* out, std::size_t n) override {
        check(offset, n);
        auto* p = static_cast<char*>(out);
        for (std::size_t done = 0; done < n;) {
            OVERLAPPED o = at(offset + done);
            DWORD got = 0;
            const DWORD want = static_cast<DWORD>(std::min<std::size_t>(n - done, 1u << 30));
            if (!::ReadFile(h_, p + done, want, &got, &o)) fail(path_);
            if (got == 0) throw FileError(ErrCode::DeviceIO, path_);
            done += got;
        }
    }

    void write(std::uint64_t offset, const void* data, std::size_t n) override {
        check(offset, n);
        if (!writable_) throw FileError(ErrCode::PermissionDenied, path_);
        const auto* p = static_cast<const char*>(data);
        for (std::size_t done = 0; done < n;) {
            OVERLAPPED o = at(offset + done);
            DWORD put = 0;
            const DWORD want = static_cast<DWORD>(std::min<std::size_t>(n - done, 1u << 30));
            if (!::WriteFile(h_, p + done, want, &put, &o)) fail(path_);
            if (put == 0) throw FileError(ErrCode::DeviceIO, path_);
            done += put;
        }
    }

    void writeGrowing(std::uint64_t offset, const void* data, std::size_t n) override {
        if (!writable_) throw FileError(ErrCode::PermissionDenied, path_);
        const auto* p = static_cast<const char*>(data);
        for (std::size_t done = 0; done < n;) {
            OVERLAPPED o = at(offset + done);
            DWORD put = 0;
            const DWORD want = static_cast<DWORD>(std::min<std::size_t>(n - done, 1u << 30));
            if (!::WriteFile(h_, p + done, want, &put, &o)) fail(path_);
            if (put == 0) throw FileError(ErrCode::DeviceIO, path_);
            done += put;
            size_ = std::max<std::uint64_t>(size_, offset + done);
        }
    }

    void flush() override {
        if (writable_ && !::FlushFileBuffers(h_)) fail(path_);
    }

    bool writable() const override { return writable_; }

    bool tryLock(Lock lock) override {
        const bool exclusive = lock == Lock::Exclusive;
        if (locked_ && exclusive == exclusive_) return true;
        // Windows does not turn a shared lock into an exclusive one: the one is let go first.
        if (locked_) unlock();
        OVERLAPPED o = at(0);
        const DWORD flags = LOCKFILE_FAIL_IMMEDIATELY | (exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0);
        if (!::LockFileEx(h_, flags, 0, MAXDWORD, MAXDWORD, &o)) return false;
        locked_ = true;
        exclusive_ = exclusive;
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
        size_ = s.size;
        return s;
    }

private:
    void check(std::uint64_t offset, std::size_t n) const {
        if (offset > size_ || n > size_ - offset) throw FileError(ErrCode::DeviceIO, path_);
    }
    void unlock() {
        OVERLAPPED o = at(0);
        ::UnlockFileEx(h_, 0, MAXDWORD, MAXDWORD, &o);
        locked_ = false;
    }

    HANDLE h_;
    bool writable_;
    std::string path_;
    std::uint64_t size_;
    bool locked_ = false;
    bool exclusive_ = false;
};

} // namespace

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
        if (n < buffer.size()) return narrow(std::wstring(buffer.data(), n));
        buffer.resize(n + 1);
    }
    return path;
}

std::unique_ptr<ImageFile> Win32ImageHost::open(const std::string& path, bool write) {
    const std::wstring name = wide(path);
    bool writable = write;
    const auto openAs = [&](DWORD access) {
        return ::CreateFileW(name.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    };
    HANDLE h = openAs(GENERIC_READ | (write ? GENERIC_WRITE : 0));
    if (h == INVALID_HANDLE_VALUE && write && ::GetLastError() == ERROR_ACCESS_DENIED) {
        writable = false;
        h = openAs(GENERIC_READ);
    }
    if (h == INVALID_HANDLE_VALUE) fail(path);
    BY_HANDLE_FILE_INFORMATION info{};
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
    return std::make_unique<Win32ImageFile>(h, writable, path, size);
}

void Win32ImageHost::mapFolder(char, const std::string& path) {
    throw FileError(ErrCode::DeviceUnavailable, path,
                    TAVIREL_TEXT("core", "%1: Windows ではフォルダーをドライブにできません。"
                                         "ディスクイメージを指定してください。"),
                    {path});
}

void Win32ImageHost::writeFile(const std::string& dosPath, const std::string& data, CopyMode mode) {
    if (mode == CopyMode::NoReplace && host_.FindFirstFileA(dosPath) >= 0)
        throw FileError(ErrCode::FileExists, dosPath);
    host_.writeWholeFile(dosPath, std::vector<std::uint8_t>(data.begin(), data.end()));
}

} // namespace tavirel
