/*
 * Translates Windows error values into the program's error numbers through a constant table that
 * pairs each value with one code. Several system errors share a code: a sharing violation and a
 * write-protected disk both come out as PermissionDenied. No value stands in two rows, so the
 * order of the rows carries no meaning, and a new row must keep it so.
 */
#include "files/win32/Win32Error.h"

#include "files/FileError.h"

#include <array>
#include <windows.h>

namespace tavirel {

namespace {
using Win32Code = ErrorRow<DWORD>;

// clang-format off
constexpr std::array kWin32Table{
    //        GetLastError                    code
    Win32Code{ERROR_FILE_NOT_FOUND,           ErrCode::FileNotFound},
    Win32Code{ERROR_PATH_NOT_FOUND,           ErrCode::PathNotFound},
    Win32Code{ERROR_DIRECTORY,                ErrCode::PathNotFound},
    Win32Code{ERROR_INVALID_NAME,             ErrCode::BadFileName},
    Win32Code{ERROR_BAD_PATHNAME,             ErrCode::BadFileName},
    Win32Code{ERROR_FILENAME_EXCED_RANGE,     ErrCode::BadFileName},
    Win32Code{ERROR_NO_UNICODE_TRANSLATION,   ErrCode::BadFileName},
    Win32Code{ERROR_ACCESS_DENIED,            ErrCode::PermissionDenied},
    Win32Code{ERROR_WRITE_PROTECT,            ErrCode::PermissionDenied},
    Win32Code{ERROR_SHARING_VIOLATION,        ErrCode::PermissionDenied},
    Win32Code{ERROR_LOCK_VIOLATION,           ErrCode::PermissionDenied},
    Win32Code{ERROR_DIR_NOT_EMPTY,            ErrCode::PathFileAccess},
    Win32Code{ERROR_FILE_EXISTS,              ErrCode::FileExists},
    Win32Code{ERROR_ALREADY_EXISTS,           ErrCode::FileExists},
    Win32Code{ERROR_DISK_FULL,                ErrCode::DiskFull},
    Win32Code{ERROR_HANDLE_DISK_FULL,         ErrCode::DiskFull},
    Win32Code{ERROR_TOO_MANY_OPEN_FILES,      ErrCode::TooManyFiles},
    Win32Code{ERROR_INVALID_DRIVE,            ErrCode::DeviceUnavailable},
    Win32Code{ERROR_BAD_UNIT,                 ErrCode::DeviceUnavailable},
    Win32Code{ERROR_DEV_NOT_EXIST,            ErrCode::DeviceUnavailable},
    Win32Code{433 /* ERROR_NO_SUCH_DEVICE */, ErrCode::DeviceUnavailable},
    Win32Code{ERROR_NOT_READY,                ErrCode::DiskNotReady},
    Win32Code{ERROR_CRC,                      ErrCode::DeviceIO},
    Win32Code{ERROR_READ_FAULT,               ErrCode::DeviceIO},
    Win32Code{ERROR_WRITE_FAULT,              ErrCode::DeviceIO},
    Win32Code{ERROR_GEN_FAILURE,              ErrCode::DeviceIO},
};
// clang-format on
} // namespace

// Looks at the number alone, not at the path or drive it came from. throwLastError in
// Win32FileServices.cpp therefore refines the result: FileNotFound or PathNotFound becomes
// DiskNotReady or DeviceUnavailable when the drive's root cannot be reached. Changing those rows
// changes when that check runs.
int codeFromWin32Error(unsigned long err) noexcept {
    return codeIn(kWin32Table, static_cast<DWORD>(err));
}

} // namespace tavirel
