#include "files/win32/Win32FileServices.h"

#include "files/DosPath.h"
#include "files/FileError.h"
#include "files/NameOrder.h"
#include "files/TextLines.h"
#include "files/win32/WideText.h"
#include "files/win32/Win32Error.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <utility>
#include <windows.h>

namespace tavirel {

namespace {

// Closes a handle when it goes out of scope; a failing close is of no use to report here.
class Handle {
public:
    explicit Handle(HANDLE h = INVALID_HANDLE_VALUE) : h_(h) {}
    Handle(Handle&& other) noexcept : h_(other.release()) {}
    Handle& operator=(Handle&& other) noexcept {
        if (this != &other) {
            close();
            h_ = other.release();
        }
        return *this;
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() { close(); }
    HANDLE get() const { return h_; }
    HANDLE release() noexcept { return std::exchange(h_, INVALID_HANDLE_VALUE); }
    bool valid() const { return h_ != INVALID_HANDLE_VALUE && h_ != nullptr; }
    bool close() {
        if (!valid()) return true;
        return ::CloseHandle(std::exchange(h_, INVALID_HANDLE_VALUE)) != 0;
    }

private:
    HANDLE h_;
};

// The wide name of a UTF-8 path, for the system's calls.
std::wstring wide(const std::string& path, const std::string& dos) {
    return toWide(path, dos);
}

class Search {
public:
    Search(const std::string& pattern, const std::string& dos, WIN32_FIND_DATAW& data)
        : h_(::FindFirstFileW(wide(pattern, dos).c_str(), &data)) {}
    Search(const Search&) = delete;
    Search& operator=(const Search&) = delete;
    ~Search() {
        if (found()) ::FindClose(h_);
    }
    bool found() const { return h_ != INVALID_HANDLE_VALUE; }
    bool next(WIN32_FIND_DATAW& data) const { return ::FindNextFileW(h_, &data) != 0; }

private:
    HANDLE h_;
};

DWORD attributesOf(const std::string& full, const std::string& dos) {
    return ::GetFileAttributesW(wide(full, dos).c_str());
}

bool rootReachable(char letter) {
    const wchar_t root[] = {static_cast<wchar_t>(letter), L':', L'\\', L'\0'};
    return ::GetFileAttributesW(root) != INVALID_FILE_ATTRIBUTES;
}

// The system's answer in a buffer it fills (a folder, a full path): called again with the size
// it asks for until the text fits; nothing when the call fails or the text is no UTF-16.
template <typename Call> std::optional<std::string> filledText(Call call) {
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = call(buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0) return std::nullopt;
        if (n < buffer.size()) {
            buffer.resize(n);
            return toUtf8(buffer);
        }
        buffer.resize(n + 1);
    }
}

bool driveExists(char letter) {
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
    if (letter < 'A' || letter > 'Z') return false;
    return (::GetLogicalDrives() >> (letter - 'A')) & 1u;
}

// The error of the last call for `full` (the path as the system took it). A name that is not
// found on a drive whose root cannot be reached is the drive's failure: not ready (71) when
// the system knows the drive, no such drive (68) otherwise.
[[noreturn]] void throwLastError(const std::string& dos, const std::string& full) {
    const DWORD err = ::GetLastError();
    int code = codeFromWin32Error(err);
    if ((code == ErrCode::FileNotFound || code == ErrCode::PathNotFound) && full.size() >= 2 &&
        full[1] == ':' && !rootReachable(full[0]))
        code = driveExists(full[0]) ? ErrCode::DiskNotReady : ErrCode::DeviceUnavailable;
    throw FileError(code, dos);
}

constexpr DWORD kHiddenOrSystem = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

std::string parentOf(const std::string& full) {
    const auto slash = full.find_last_of('\\');
    return slash == std::string::npos ? full : full.substr(0, slash + 1);
}

void writeAll(HANDLE file, const char* data, std::size_t n, const std::string& dos,
              const std::string& full) {
    while (n > 0) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(n, 1u << 20));
        DWORD written = 0;
        if (!::WriteFile(file, data, chunk, &written, nullptr)) throwLastError(dos, full);
        // A write that takes nothing and says nothing is no write: never report it as done.
        if (written == 0) throw FileError(ErrCode::DiskFull, dos);
        data += written;
        n -= written;
    }
}

void copyHandle(HANDLE in, HANDLE out, const std::string& dos, const std::string& full) {
    std::array<char, 1 << 16> buffer{};
    for (;;) {
        DWORD got = 0;
        if (!::ReadFile(in, buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr))
            throwLastError(dos, full);
        if (got == 0) return;
        writeAll(out, buffer.data(), got, dos, full);
    }
}

OVERLAPPED at(std::uint64_t offset) {
    OVERLAPPED where{};
    where.Offset = static_cast<DWORD>(offset & 0xffffffffu);
    where.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return where;
}

class Win32BinaryFile final : public BinaryFile {
public:
    Win32BinaryFile(HANDLE file, std::string dos, std::string full, std::uint64_t size)
        : file_(file), dos_(std::move(dos)), full_(std::move(full)), size_(size) {}

    void readAt(std::uint64_t offset, void* buffer, std::size_t n) override {
        auto* out = static_cast<char*>(buffer);
        std::size_t done = 0;
        while (done < n && offset + done < size_) {
            OVERLAPPED where = at(offset + done);
            const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(n - done, 1u << 20));
            DWORD got = 0;
            if (!::ReadFile(file_.get(), out + done, chunk, &got, &where)) {
                if (::GetLastError() == ERROR_HANDLE_EOF) break;
                throwLastError(dos_, full_);
            }
            if (got == 0) break;
            done += got;
        }
        std::memset(out + done, 0, n - done);
    }

    void writeAt(std::uint64_t offset, const void* buffer, std::size_t n) override {
        if (offset >= size_) return;
        n = static_cast<std::size_t>(std::min<std::uint64_t>(n, size_ - offset));
        const auto* in = static_cast<const char*>(buffer);
        std::size_t done = 0;
        while (done < n) {
            OVERLAPPED where = at(offset + done);
            const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(n - done, 1u << 20));
            DWORD written = 0;
            if (!::WriteFile(file_.get(), in + done, chunk, &written, &where))
                throwLastError(dos_, full_);
            if (written == 0) throw FileError(ErrCode::DiskFull, dos_);
            done += written;
        }
    }

    std::uint64_t size() const override { return size_; }

private:
    Handle file_;
    std::string dos_;
    std::string full_;
    std::uint64_t size_ = 0;
};

// Opens an existing file for reading or writing after checking that it is one: a directory,
// a read-only file for writing and a device are refused with 75.
Handle openExisting(const std::string& full, const std::string& dos, bool write,
                    std::uint64_t* size = nullptr) {
    const DWORD attributes = attributesOf(full, dos);
    if (attributes == INVALID_FILE_ATTRIBUTES) throwLastError(dos, full);
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) ||
        (write && (attributes & FILE_ATTRIBUTE_READONLY)))
        throw FileError(ErrCode::PathFileAccess, dos);
    Handle file(::CreateFileW(wide(full, dos).c_str(),
                              write ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) throwLastError(dos, full);
    if (::GetFileType(file.get()) != FILE_TYPE_DISK) throw FileError(ErrCode::PathFileAccess, dos);
    if (size) {
        LARGE_INTEGER length{};
        if (!::GetFileSizeEx(file.get(), &length)) throwLastError(dos, full);
        *size = static_cast<std::uint64_t>(length.QuadPart);
    }
    return file;
}

} // namespace

Win32FileServices::Win32FileServices(std::string programDirectory, std::string windowsDirectory)
    : programDirectory_(withBackslash(std::move(programDirectory))),
      windowsDirectory_(std::move(windowsDirectory)) {
    // A drive without a disk answers with an error, not with the system's "insert a disk".
    const UINT mode = ::SetErrorMode(SEM_FAILCRITICALERRORS);
    ::SetErrorMode(mode | SEM_FAILCRITICALERRORS);
}

std::string Win32FileServices::executableDirectory() {
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n =
            ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0) return ".\\";
        if (n < buffer.size()) {
            buffer.resize(n);
            break;
        }
        buffer.resize(buffer.size() * 2);
    }
    const std::optional<std::string> path = toUtf8(buffer);
    return path ? parentOf(*path) : ".\\";
}

DosPath Win32FileServices::full(const std::string& path) {
    // Only a path on a drive ("C:\...") is a file: device names such as CON are refused (75).
    const std::string text = fileName(path);
    return parseDosPath(text, text.front(), [](char) { return std::vector<std::string>{}; });
}

std::string Win32FileServices::fullText(const std::string& path) {
    // The text is checked as every path is (a drive letter A to Z, no NUL) before the system
    // applies the current directories to it.
    const std::string current = CurrentDirectory();
    parseDosPath(path, current.front(), [](char) { return std::vector<std::string>{}; });
    const std::wstring name = wide(path, path);
    std::optional<std::string> full = filledText([&](wchar_t* buffer, DWORD size) {
        return ::GetFullPathNameW(name.c_str(), size, buffer, nullptr);
    });
    if (!full) throwLastError(path, path);
    std::string& text = *full;
    // The drive letter in upper case, and a directory's text without a final "\\" (the root
    // keeps it), as the program writes paths everywhere.
    if (text.size() > 1 && text[1] == ':' && text[0] >= 'a' && text[0] <= 'z')
        text[0] = static_cast<char>(text[0] - 'a' + 'A');
    if (text.size() > 3 && text.back() == '\\') text.pop_back();
    return text;
}

std::string Win32FileServices::fileName(const std::string& path) {
    std::string full = fullText(path);
    if (full.size() < 3 || full[1] != ':' || full[2] != '\\')
        throw FileError(ErrCode::PathFileAccess, path);
    return full;
}

std::string Win32FileServices::ProgramDirectory() {
    return programDirectory_;
}

void Win32FileServices::MakeCurrent(const std::string& dir) {
    const std::string full = fullText(dir);
    if (!IsDirectory(full)) throw FileError(ErrCode::PathNotFound, dir);
    const std::wstring folder = wide(full, dir);
    if (!::SetCurrentDirectoryW(folder.c_str())) throwLastError(dir, full);
    // Each drive keeps its own current directory, where the system looks for it.
    const wchar_t name[] = {L'=', static_cast<wchar_t>(full[0]), L':', L'\0'};
    ::SetEnvironmentVariableW(name, folder.c_str());
}

std::string Win32FileServices::CurrentDirectory(char drive) {
    if (drive >= 'a' && drive <= 'z') drive = static_cast<char>(drive - 'a' + 'A');
    const wchar_t relative[] = {static_cast<wchar_t>(drive), L':', L'\0'};
    const std::optional<std::string> current = filledText([&](wchar_t* buffer, DWORD size) {
        return drive == 0 ? ::GetCurrentDirectoryW(size, buffer)
                          : ::GetFullPathNameW(relative, size, buffer, nullptr);
    });
    if (!current) return withBackslash(drive ? std::string{drive, ':'} : std::string("C:"));
    return withBackslash(*current);
}

std::vector<std::string> Win32FileServices::dir(const DosPath& dos) {
    const std::string pattern = dos.text();
    const std::string full = fileName(pattern);
    const std::string wildcard = full.substr(full.find_last_of('\\') + 1);
    std::vector<std::string> names;
    if (wildcard.empty()) return names;
    WIN32_FIND_DATAW data{};
    const Search search(full, pattern, data);
    if (!search.found()) {
        const DWORD err = ::GetLastError();
        if (err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND ||
            err == ERROR_NO_MORE_FILES) {
            if (!rootReachable(full[0]))
                throw FileError(driveExists(full[0]) ? ErrCode::DiskNotReady
                                                     : ErrCode::DeviceUnavailable,
                                pattern);
            return names;
        }
        ::SetLastError(err);
        throwLastError(pattern, full);
    }
    do {
        if (data.dwFileAttributes &
            (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE | kHiddenOrSystem))
            continue;
        // A name that is no UTF-16 cannot be named again; it is left out.
        const std::optional<std::string> name = toUtf8(data.cFileName);
        // The system also matches the short 8.3 alias of a name; only the name itself counts.
        if (name && matchesWildcard(wildcard, *name)) names.push_back(*name);
    } while (search.next(data));
    return names;
}

void Win32FileServices::replace(const std::string& target, const std::string& dos,
                                const std::string& data, void* source, bool durable) {
    const DWORD old = attributesOf(target, dos);
    if (old != INVALID_FILE_ATTRIBUTES) {
        // Windows refuses to replace a read-only file or a directory.
        if (old & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY))
            throw FileError(ErrCode::PathFileAccess, dos);
    } else if (const DWORD err = ::GetLastError();
               err != ERROR_FILE_NOT_FOUND && err != ERROR_PATH_NOT_FOUND) {
        throwLastError(dos, target);
    }
    // The new contents go into a file beside the target first, so a failure part way leaves
    // the target as it was.
    const std::string folder = parentOf(target);
    std::string temp;
    Handle out;
    for (unsigned attempt = 0; !out.valid(); ++attempt) {
        temp = folder + ".~tavirel-" + std::to_string(::GetCurrentProcessId()) + "-" +
               std::to_string(::GetTickCount64()) + "-" + std::to_string(attempt);
        out = Handle(::CreateFileW(wide(temp, dos).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                   FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!out.valid() && (::GetLastError() != ERROR_FILE_EXISTS || attempt > 100)) {
            if (::GetLastError() == ERROR_FILE_NOT_FOUND) ::SetLastError(ERROR_PATH_NOT_FOUND);
            throwLastError(dos, target);
        }
    }
    try {
        if (source)
            copyHandle(static_cast<HANDLE>(source), out.get(), dos, target);
        else
            writeAll(out.get(), data.data(), data.size(), dos, target);
        if (durable && !::FlushFileBuffers(out.get())) throwLastError(dos, target);
        if (!out.close()) throwLastError(dos, target);
        // The replaced file keeps what it was marked as (hidden, system, archive).
        if (old != INVALID_FILE_ATTRIBUTES) {
            const DWORD keep = old & (kHiddenOrSystem | FILE_ATTRIBUTE_ARCHIVE);
            if (keep && !::SetFileAttributesW(wide(temp, dos).c_str(), keep))
                throwLastError(dos, target);
        }
        if (!::MoveFileExW(wide(temp, dos).c_str(), wide(target, dos).c_str(),
                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            throwLastError(dos, target);
    } catch (...) {
        out.close();
        const std::wstring name = wide(temp, dos);
        ::SetFileAttributesW(name.c_str(), FILE_ATTRIBUTE_NORMAL);
        ::DeleteFileW(name.c_str());
        throw;
    }
}

void Win32FileServices::copyWithin(const DosPath& sourcePath, const DosPath& targetPath,
                                   CopyMode mode) {
    const std::string source = sourcePath.text();
    const std::string target = targetPath.text();
    const std::string from = fileName(source);
    Handle in = openExisting(from, source, false);
    const std::string to = fileName(target);
    const DWORD attributes = attributesOf(to, target);
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    if (mode == CopyMode::Scratch && exists && !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        // Scratch files (the preview's frames) are rewritten where they are: nothing depends
        // on them surviving a failure, and a rename per frame is not worth its cost.
        Handle out = openExisting(to, target, true);
        if (!::SetEndOfFile(out.get())) throwLastError(target, to);
        copyHandle(in.get(), out.get(), target, to);
        if (!out.close()) throwLastError(target, to);
        return;
    }
    // A copy that only creates keeps a file of that name, whatever its attributes. (Between
    // this look and the move a new file could still appear; MoveFileEx has no "create only"
    // that keeps the write-through of a replace.)
    if (mode == CopyMode::NoReplace && exists)
        throw FileError(attributes & FILE_ATTRIBUTE_DIRECTORY ? ErrCode::PathFileAccess
                                                              : ErrCode::FileExists,
                        target);
    replace(to, target, {}, in.get(), mode != CopyMode::Scratch);
}

void Win32FileServices::writeFile(const DosPath& dos, const std::string& data, CopyMode mode,
                                  const std::optional<fat::DosTime>& /*written*/) {
    const std::string path = dos.text();
    const std::string to = fileName(path);
    const DWORD attributes = attributesOf(to, path);
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    if (mode == CopyMode::Scratch && exists && !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        Handle out = openExisting(to, path, true);
        if (!::SetEndOfFile(out.get())) throwLastError(path, to);
        writeAll(out.get(), data.data(), data.size(), path, to);
        if (!out.close()) throwLastError(path, to);
        return;
    }
    if (mode == CopyMode::NoReplace && exists)
        throw FileError(attributes & FILE_ATTRIBUTE_DIRECTORY ? ErrCode::PathFileAccess
                                                              : ErrCode::FileExists,
                        path);
    replace(to, path, data, nullptr, mode != CopyMode::Scratch);
}

void Win32FileServices::kill(const DosPath& dos) {
    const std::string path = dos.text();
    const std::string full = fileName(path);
    const DWORD attributes = attributesOf(full, path);
    if (attributes == INVALID_FILE_ATTRIBUTES) throwLastError(path, full);
    if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY))
        throw FileError(ErrCode::PathFileAccess, path);
    if (!::DeleteFileW(wide(full, path).c_str())) throwLastError(path, full);
}

unsigned Win32FileServices::getAttr(const DosPath& dos) {
    const std::string path = dos.text();
    const std::string full = fileName(path);
    const DWORD attributes = attributesOf(full, path);
    if (attributes == INVALID_FILE_ATTRIBUTES) throwLastError(path, full);
    return attributes &
           (Attr::ReadOnly | Attr::Hidden | Attr::System | Attr::Directory | Attr::Archive);
}

void Win32FileServices::setAttrNormal(const DosPath& dos) {
    const std::string path = dos.text();
    const std::string full = fileName(path);
    if (!::SetFileAttributesW(wide(full, path).c_str(), FILE_ATTRIBUTE_NORMAL))
        throwLastError(path, full);
}

std::unique_ptr<BinaryFile> Win32FileServices::open(const std::string& path, bool write) {
    std::string full = fileName(path);
    std::uint64_t size = 0;
    Handle file = openExisting(full, path, write, &size);
    return std::make_unique<Win32BinaryFile>(file.release(), path, std::move(full), size);
}

std::unique_ptr<BinaryFile> Win32FileServices::openForRead(const DosPath& path) {
    return open(path.text(), false);
}

std::unique_ptr<BinaryFile> Win32FileServices::openForWrite(const DosPath& path) {
    return open(path.text(), true);
}

std::string Win32FileServices::readAll(const DosPath& dos) {
    const std::string path = dos.text();
    const std::string full = fileName(path);
    Handle in = openExisting(full, path, false);
    std::string text;
    std::array<char, 1 << 16> buffer{};
    for (;;) {
        DWORD got = 0;
        if (!::ReadFile(in.get(), buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr))
            throwLastError(path, full);
        if (got == 0) break;
        text.append(buffer.data(), got);
    }
    return text;
}

std::size_t Win32FileServices::GetWindowsDirectoryA(std::string& buffer, std::size_t bufferChars) {
    if (!windowsDirectory_.empty()) {
        if (windowsDirectory_.size() + 1 > bufferChars) return windowsDirectory_.size() + 1;
        buffer = windowsDirectory_;
        return windowsDirectory_.size();
    }
    // The system's folder as UTF-8, measured in the bytes the program holds.
    const std::optional<std::string> system = filledText([](wchar_t* text, DWORD size) {
        return static_cast<DWORD>(::GetWindowsDirectoryW(text, size));
    });
    if (!system) return 0;
    if (system->size() + 1 > bufferChars) return system->size() + 1;
    buffer = *system;
    return system->size();
}

bool Win32FileServices::exists(const DosPath& dos) {
    const std::string path = dos.text();
    try {
        const std::string full = fileName(path);
        WIN32_FIND_DATAW data{};
        const Search search(full, path, data);
        if (!search.found()) return false;
        do {
            if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) return true;
        } while (search.next(data));
    } catch (const FileError&) {
    }
    return false;
}

std::vector<DriveInfo> Win32FileServices::Drives() {
    std::vector<DriveInfo> drives;
    const DWORD present = ::GetLogicalDrives();
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        if (!((present >> (letter - 'A')) & 1u)) continue;
        const wchar_t root[] = {static_cast<wchar_t>(letter), L':', L'\\', L'\0'};
        std::array<wchar_t, MAX_PATH + 1> label{};
        const bool ready =
            ::GetDriveTypeW(root) != DRIVE_NO_ROOT_DIR &&
            ::GetVolumeInformationW(root, label.data(), static_cast<DWORD>(label.size()), nullptr,
                                    nullptr, nullptr, nullptr, 0);
        // The drive list shows the volume label, as Explorer does; the root is the target.
        const std::string name = ready ? toUtf8(label.data()).value_or(std::string()) : "";
        drives.push_back({letter, std::string{letter, ':', '\\'}, ready, name});
    }
    return drives;
}

std::vector<std::string> Win32FileServices::subDirectories(const DosPath& folder) {
    const std::string dir = folder.text();
    const std::string full = fileName(dir);
    WIN32_FIND_DATAW data{};
    const Search search(withBackslash(full) + "*", dir, data);
    std::vector<std::string> names;
    if (!search.found()) {
        if (::GetLastError() == ERROR_NO_MORE_FILES) return names;
        throwLastError(dir, full);
    }
    do {
        const std::optional<std::string> name = toUtf8(data.cFileName);
        if (!name || !(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ||
            (data.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) || *name == "." || *name == "..")
            continue;
        names.push_back(*name);
    } while (search.next(data));
    // A directory list box shows its subdirectories sorted, ignoring case.
    sortIgnoringCase(names);
    return names;
}

bool Win32FileServices::isDirectory(const DosPath& dos) {
    const std::string path = dos.text();
    try {
        const DWORD attributes = attributesOf(fileName(path), path);
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
    } catch (const FileError&) {
        return false;
    }
}

} // namespace tavirel
