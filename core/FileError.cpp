/*
 * Turns system call failures into the program's one exception type. A caller that sees a call fail
 * uses throwErrno, which reads errno, looks it up in one table and throws the resulting number
 * together with the path.
 */
#include "core/FileError.h"

#include <array>
#include <cerrno>
#include <utility>

namespace tavirel {

// The base class is built first, so the message copies the path before the last initializer moves
// it away. Code 53 with path "A.BMP" reads "file error 53: A.BMP"; an empty path drops the colon.
FileError::FileError(int code, std::string path)
    : std::runtime_error("file error " + std::to_string(code) + (path.empty() ? "" : ": " + path)),
      code_(code), path_(std::move(path)) {}

namespace {
struct ErrnoCode {
    int err;
    int code;
};

// clang-format off
constexpr std::array kErrnoTable{
    //        errno           code
    ErrnoCode{ENOENT,         ErrCode::FileNotFound},
    ErrnoCode{ENOTDIR,        ErrCode::PathNotFound},
    ErrnoCode{ELOOP,          ErrCode::PathNotFound},
    ErrnoCode{ENAMETOOLONG,   ErrCode::BadFileName},
    ErrnoCode{EINVAL,         ErrCode::BadFileName},
    ErrnoCode{EILSEQ,         ErrCode::BadFileName},
    ErrnoCode{EACCES,         ErrCode::PermissionDenied},
    ErrnoCode{EPERM,          ErrCode::PermissionDenied},
    ErrnoCode{EROFS,          ErrCode::PermissionDenied},
    ErrnoCode{EBUSY,          ErrCode::PermissionDenied},
    ErrnoCode{ETXTBSY,        ErrCode::PermissionDenied},
    ErrnoCode{EISDIR,         ErrCode::PathFileAccess},
    ErrnoCode{EEXIST,         ErrCode::FileExists},
    ErrnoCode{ENOSPC,         ErrCode::DiskFull},
    ErrnoCode{EDQUOT,         ErrCode::DiskFull},
    ErrnoCode{EFBIG,          ErrCode::DiskFull},
    ErrnoCode{EMFILE,         ErrCode::TooManyFiles},
    ErrnoCode{ENFILE,         ErrCode::TooManyFiles},
    ErrnoCode{ENXIO,          ErrCode::DeviceUnavailable},
    ErrnoCode{ENODEV,         ErrCode::DeviceUnavailable},
    ErrnoCode{ENOMEDIUM,      ErrCode::DiskNotReady},
    ErrnoCode{ESTALE,         ErrCode::DiskNotReady},
    ErrnoCode{ENOTCONN,       ErrCode::DiskNotReady},
    ErrnoCode{EIO,            ErrCode::DeviceIO},
};
// clang-format on
} // namespace

int codeFromErrno(int err) noexcept {
    for (const auto& row : kErrnoTable)
        if (row.err == err) return row.code;
    // An errno without a row still gets a number, 57, so the lookup cannot fail.
    return ErrCode::DeviceIO;
}

// Call this straight after the failing call: another library call in between may overwrite errno.
void throwErrno(const std::string& path) {
    throw FileError(codeFromErrno(errno), path);
}

} // namespace tavirel
