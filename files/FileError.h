#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace tavirel {

// Our error numbers, in the classic BASIC run-time numbering that Windows 95 users of logo
// tools know: "エラーです。（ErrCode=75)" is a write to a read-only file.
namespace ErrCode {
inline constexpr int Overflow = 6;
inline constexpr int OutOfMemory = 7;
inline constexpr int Internal = 51; // a failure nobody planned for: shown, never a crash
inline constexpr int BadFileName = 52;
inline constexpr int FileNotFound = 53;
inline constexpr int DeviceIO = 57;
inline constexpr int FileExists = 58;
inline constexpr int DiskFull = 61;
inline constexpr int TooManyFiles = 67;
inline constexpr int DeviceUnavailable = 68;
inline constexpr int PermissionDenied = 70;
inline constexpr int DiskNotReady = 71;
inline constexpr int PathFileAccess = 75;
inline constexpr int PathNotFound = 76;
inline constexpr int InvalidPicture = 481;
} // namespace ErrCode

// The one failure type of the program: a numeric code, where known the path concerned, and
// where the failure knows more than its number, the cause: a sentence in the program's own
// language (Japanese, marked TAVIREL_TEXT("core", ...) so that it is translated) whose %1, %2,
// ... stand for the cause's arguments (file names, sizes). The window and the command line
// both show the cause with the number, each in its own language.
class FileError : public std::runtime_error {
public:
    FileError(int code, std::string path = {});
    FileError(int code, std::string path, const char* cause, std::vector<std::string> args = {});
    int code() const noexcept { return code_; }
    const std::string& path() const noexcept { return path_; }
    // The cause's sentence as written, or null when there is none.
    const char* cause() const noexcept { return cause_; }
    const std::vector<std::string>& causeArgs() const noexcept;
    // The cause in the language `translate` gives its sentence in, filled in; empty when
    // there is none.
    std::string causeText(const std::function<std::string(const char*)>& translate) const;
    // The cause as written, filled in; empty when there is none.
    std::string causeText() const;
    // The cause in the language `translate` gives, without the file it begins with ("%1: ..."
    // where %1 is the error's path), for a message that names the file itself; the whole
    // cause where it begins otherwise.
    std::string causeAfterPath(const std::function<std::string(const char*)>& translate) const;

private:
    int code_;
    std::string path_;
    const char* cause_ = nullptr;
    // Shared, so that copying the exception never allocates.
    std::shared_ptr<const std::vector<std::string>> args_;
};

// A row of a table that maps a platform's error values onto the program's error numbers: the
// errno table (files/FileError.cpp) and GetLastError's (files/win32/Win32Error.cpp).
template <typename Err> struct ErrorRow {
    Err err;
    int code;
};
// The number `table` gives `err`; a value it does not know is a device I/O error.
template <typename Table, typename Err> constexpr int codeIn(const Table& table, Err err) noexcept {
    for (const auto& row : table)
        if (row.err == err) return row.code;
    return ErrCode::DeviceIO;
}

// Maps an errno value onto the program's error numbers (one table for the whole program).
int codeFromErrno(int err) noexcept;

// Throws FileError for the current errno.
[[noreturn]] void throwErrno(const std::string& path);

} // namespace tavirel
