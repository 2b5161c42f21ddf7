#pragma once

#include <stdexcept>
#include <string>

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

// The one failure type of the program: a numeric code and, where known, the path concerned.
class FileError : public std::runtime_error {
public:
    FileError(int code, std::string path = {});
    int code() const noexcept { return code_; }
    const std::string& path() const noexcept { return path_; }

private:
    int code_;
    std::string path_;
};

// Maps an errno value onto the program's error numbers (one table for the whole program).
int codeFromErrno(int err) noexcept;

// Throws FileError for the current errno.
[[noreturn]] void throwErrno(const std::string& path);

} // namespace tavirel
