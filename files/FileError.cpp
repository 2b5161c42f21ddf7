/*
 * Builds the program's exception from an error number, a path and an optional cause sentence, and
 * maps errno values onto those numbers. The text for what() is put together once, in the
 * constructors, from the cause as written. The cause and its arguments are also kept apart, so
 * that a caller can have the sentence translated later and filled in afresh.
 */
#include "files/FileError.h"

#include "files/Wording.h"

#include <array>
#include <cerrno>
#include <utility>

namespace tavirel {

namespace {

// A null cause gives an empty text, which summary then leaves out.
std::string filled(const char* cause, const std::vector<std::string>& args) {
    return cause ? fillIn(cause, args) : std::string();
}

// Empty parts take their separator with them: code 53 with path "A:\X" and no cause gives "file
// error 53: A:\X".
std::string summary(int code, const std::string& path, const std::string& cause) {
    std::string text = "file error " + std::to_string(code);
    if (!path.empty()) text += ": " + path;
    if (!cause.empty()) text += ": " + cause;
    return text;
}

// causeArgs returns a reference, so the empty case needs an object that outlives the call.
const std::vector<std::string> kNoArgs;

} // namespace

FileError::FileError(int code, std::string path)
    : std::runtime_error(summary(code, path, {})), code_(code), path_(std::move(path)) {}

// The base class is initialised before the members, so summary reads path and args before they are
// moved from. Only the pointer to the cause is kept, so its text must outlive the exception and
// its copies, as a string literal does.
FileError::FileError(int code, std::string path, const char* cause, std::vector<std::string> args)
    : std::runtime_error(summary(code, path, filled(cause, args))), code_(code),
      path_(std::move(path)), cause_(cause),
      args_(std::make_shared<const std::vector<std::string>>(std::move(args))) {}

const std::vector<std::string>& FileError::causeArgs() const noexcept {
    return args_ ? *args_ : kNoArgs;
}

std::string FileError::causeText(const std::function<std::string(const char*)>& translate) const {
    if (!cause_) return {};
    const std::string pattern = translate(cause_);
    return filled(pattern.c_str(), causeArgs());
}

std::string FileError::causeText() const {
    return filled(cause_, causeArgs());
}

std::string
FileError::causeAfterPath(const std::function<std::string(const char*)>& translate) const {
    if (!cause_) return {};
    std::string pattern = translate(cause_);
    const std::vector<std::string>& args = causeArgs();
    // The prefix is cut from the pattern before filling, so the other placeholders keep their
    // numbers: "%1: needs %2" becomes "needs %2", and %2 is still the second argument.
    if (!args.empty() && args.front() == path_ && pattern.compare(0, 4, "%1: ") == 0)
        pattern.erase(0, 4);
    return filled(pattern.c_str(), args);
}

namespace {
using ErrnoCode = ErrorRow<int>;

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
#ifdef EDQUOT // Linux only
    ErrnoCode{EDQUOT,         ErrCode::DiskFull},
#endif
    ErrnoCode{EFBIG,          ErrCode::DiskFull},
    ErrnoCode{EMFILE,         ErrCode::TooManyFiles},
    ErrnoCode{ENFILE,         ErrCode::TooManyFiles},
    ErrnoCode{ENXIO,          ErrCode::DeviceUnavailable},
    ErrnoCode{ENODEV,         ErrCode::DeviceUnavailable},
#ifdef ENOMEDIUM // Linux only
    ErrnoCode{ENOMEDIUM,      ErrCode::DiskNotReady},
#endif
#ifdef ESTALE // Linux only
    ErrnoCode{ESTALE,         ErrCode::DiskNotReady},
#endif
    ErrnoCode{ENOTCONN,       ErrCode::DiskNotReady},
    ErrnoCode{EIO,            ErrCode::DeviceIO},
};
// clang-format on
} // namespace

// The first matching row wins: EACCES gives 70, and a value without a row gives 57.
int codeFromErrno(int err) noexcept {
    return codeIn(kErrnoTable, err);
}

// errno is read here, so call this before anything else can overwrite it.
void throwErrno(const std::string& path) {
    throw FileError(codeFromErrno(errno), path);
}

} // namespace tavirel
