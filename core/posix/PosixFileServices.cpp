/*
 * Carries out DOS-style file calls on a POSIX host. A path text is completed from the directories
 * kept in current_, resolver_ turns the result into a host path, and a system call or a posix
 * helper does the work on it. The status that may come with a Resolved is passed on so that later
 * steps can use it. Failures raised here name the caller's DOS text, not the host path.
 */
#include "core/posix/PosixFileServices.h"

#include "core/Ascii.h"
#include "core/DosPath.h"
#include "core/FileError.h"
#include "core/NameOrder.h"
#include "core/TextLines.h"
#include "core/posix/BinaryFileOnFd.h"
#include "core/posix/Descriptors.h"
#include "core/posix/DirectorySearch.h"
#include "core/posix/DosAttributes.h"
#include "core/posix/ListHeads.h"
#include "core/posix/ReplaceFile.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <utility>

namespace tavirel {

using namespace posix;

// The first character of the program directory is taken as the drive letter, so that text must not
// be empty.
PosixFileServices::PosixFileServices(std::string programHostDir, std::string windowsDirectory)
    : drives_(std::move(programHostDir)), resolver_(drives_),
      windowsDirectory_(std::move(windowsDirectory)) {
    // The program's own drive is the current drive at start, as on Windows.
    current_ = CurrentDirectories(ProgramDirectory().front());
}

std::string PosixFileServices::executableDirectory() {
    std::array<char, PATH_MAX> buffer{};
    const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (n <= 0) return ".";
    return parentOf(std::string(buffer.data(), static_cast<std::size_t>(n)));
}

Resolved PosixFileServices::resolve(const std::string& dosPath) {
    return resolver_.resolve(current_.full(dosPath));
}

std::string PosixFileServices::hostPath(const std::string& dosPath) {
    return resolve(dosPath).host;
}

std::string PosixFileServices::driveRoot(char letter) const {
    return drives_.root(letter);
}

std::string PosixFileServices::ProgramDirectory() {
    return drives_.programDirectory();
}

// The check comes before the change, so a failure leaves the current drive and its directory as
// they were. Success also switches drives: "D:\X" given on C makes D current.
void PosixFileServices::MakeCurrent(const std::string& dir) {
    const DosPath path = current_.full(dir);
    if (!IsDirectory(path.text())) throw FileError(ErrCode::PathNotFound, dir);
    current_.makeCurrent(path);
}

std::string PosixFileServices::CurrentDirectory(char drive) {
    return current_.of(drive);
}

std::vector<std::string> PosixFileServices::Dir(const std::string& pattern) {
    const DosPath path = current_.full(pattern);
    // The last component is the wildcard: "C:\LOGO\*.BMP" searches C:\LOGO for "*.BMP". A bare
    // root has none, and back() and pop_back() need one.
    if (path.components.empty()) return {};
    const std::string wildcard = path.components.back();
    DosPath parent = path;
    parent.components.pop_back();
    // The folder by its real path: each name's attribute look-up then walks no drive link.
    std::string dirHost = hostPath(parent.text());
    std::array<char, PATH_MAX> real{};
    if (::realpath(dirHost.c_str(), real.data())) dirHost = real.data();

    return normalFiles(dirHost, wildcard);
}

// The listing's own search: the folder is resolved once and every file is read relative to it.
std::vector<FileHead> PosixFileServices::listHeads(const std::string& dir,
                                                   const std::string& pattern,
                                                   std::size_t headBytes,
                                                   const std::string& skipPrefix,
                                                   const HeadFilter& wanted) {
    // The texts are joined as they are, so dir has to end in a separator: "C:\LOGO" with "*.BMP"
    // would become "C:\LOGO*.BMP", a search in the root.
    const DosPath path = current_.full(dir + pattern);
    if (path.components.empty()) return {};
    DosPath parent = path;
    parent.components.pop_back();
    return posix::listHeads(hostPath(parent.text()), path.components.back(), headBytes, skipPrefix,
                            wanted);
}

// The source is opened before the target is looked up, so a source that cannot be opened fails the
// copy with the target untouched.
void PosixFileServices::FileCopy(const std::string& source, const std::string& target,
                                 CopyMode mode) {
    const Resolved from = resolve(source);
    Fd in(openRegular(from.host, source, O_RDONLY, from.known ? &from.st : nullptr));
    const Resolved to = resolve(target);
    // A scratch target that is new, of unknown status or not a regular file goes on to
    // replaceFile, which makes its own checks.
    if (mode == CopyMode::Scratch && to.known && S_ISREG(to.st.st_mode))
        return overwriteInPlace(to, in.get(), target);
    replaceFile(to.host, NewContent{nullptr, in.get()}, mode != CopyMode::Scratch,
                mode == CopyMode::NoReplace ? IfPresent::Keep : IfPresent::Replace, target);
}

// Scratch files (the preview's frames) are rewritten where they are: nothing depends on them
// surviving a failure, and a rename per frame is not worth its cost.
void PosixFileServices::overwriteInPlace(const Resolved& to, int sourceFd, const std::string& dos) {
    // Root may open a read-only file for writing, so the mode is checked by hand, and before the
    // open, whose O_TRUNC already empties the file.
    if (!(to.st.st_mode & S_IWUSR)) throw FileError(ErrCode::PathFileAccess, dos);
    // O_NOFOLLOW refuses a symbolic link as the last name, and O_NONBLOCK keeps the open from
    // waiting should a FIFO have taken the name since the status was read.
    Fd out(::open(to.host.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (out.get() < 0) throwErrno(dos);
    copyDescriptor(sourceFd, out.get(), dos);
    // close can report a late write error, so its result counts; release() first takes the
    // descriptor from out, which would otherwise close it again.
    if (::close(out.release()) != 0) throwErrno(dos);
}

void PosixFileServices::Kill(const std::string& path) {
    const std::string host = hostPath(path);
    struct stat st {};
    // lstat looks at a link itself, as unlink removes the link and not the file it names.
    if (::lstat(host.c_str(), &st) != 0) throwErrno(path);
    if (S_ISDIR(st.st_mode)) throw FileError(ErrCode::PathFileAccess, path);
    // unlink asks for write permission on the folder, not the file, so a read-only file has to be
    // refused here.
    if (S_ISREG(st.st_mode) && !(st.st_mode & S_IWUSR))
        throw FileError(ErrCode::PathFileAccess, path);
    if (::unlink(host.c_str()) != 0) throwErrno(path);
}

unsigned PosixFileServices::GetAttr(const std::string& path) {
    const std::string host = hostPath(path);
    struct stat st {};
    if (::stat(host.c_str(), &st) != 0) throwErrno(path);
    return dosAttributes(host, st);
}

void PosixFileServices::SetAttrNormal(const std::string& path) {
    const std::string host = hostPath(path);
    struct stat st {};
    if (::stat(host.c_str(), &st) != 0) throwErrno(path);
    clearDosAttributes(host, st, path);
}

std::unique_ptr<BinaryFile> PosixFileServices::OpenForRead(const std::string& path) {
    const Resolved file = resolve(path);
    std::uint64_t size = 0;
    const int fd = openRegular(file.host, path, O_RDONLY, file.known ? &file.st : nullptr, &size);
    return std::make_unique<BinaryFileOnFd>(fd, path, size);
}

std::unique_ptr<BinaryFile> PosixFileServices::OpenForWrite(const std::string& path) {
    const Resolved file = resolve(path);
    const struct stat* known = file.known ? &file.st : nullptr;
    // Checked apart from the open, which root would pass on a read-only file. O_RDWR comes without
    // O_TRUNC, so the old content stays.
    if (!(statRegular(file.host, path, known).st_mode & S_IWUSR))
        throw FileError(ErrCode::PathFileAccess, path);
    std::uint64_t size = 0;
    const int fd = openRegular(file.host, path, O_RDWR, known, &size);
    return std::make_unique<BinaryFileOnFd>(fd, path, size);
}

// The whole file is gathered before it is split, so a line that crosses two reads stays in one
// piece.
std::vector<std::string> PosixFileServices::ReadTextLines(const std::string& path) {
    Fd fd(openRegular(hostPath(path), path, O_RDONLY));
    std::string text;
    std::array<char, 1 << 16> buffer{};
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer.data(), buffer.size());
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            throwErrno(path);
        }
        text.append(buffer.data(), static_cast<std::size_t>(n));
    }
    return splitLines(text);
}

// The last line gets its CR LF too: "A" and "B" give six bytes, and an empty list gives an empty
// file.
void PosixFileServices::WriteTextLines(const std::string& path,
                                       const std::vector<std::string>& lines) {
    std::string data;
    for (const std::string& line : lines) data += line + "\r\n";
    replaceFile(hostPath(path), NewContent{&data, -1}, true, IfPresent::Replace, path);
}

void PosixFileServices::writeWholeFile(const std::string& path,
                                       const std::vector<std::uint8_t>& bytes) {
    const std::string data(bytes.begin(), bytes.end());
    replaceFile(hostPath(path), NewContent{&data, -1}, true, IfPresent::Replace, path);
}

void PosixFileServices::CloseAll() {
    // Every file is closed by the operation that opened it, so nothing is left open here.
}

// The result tells the caller whether the text fitted, counting a closing NUL: for a directory of
// 10 characters, bufferChars 10 returns 11 and leaves buffer alone, while 11 fills it and returns
// 10.
std::size_t PosixFileServices::GetWindowsDirectoryA(std::string& buffer, std::size_t bufferChars) {
    if (windowsDirectory_.size() + 1 > bufferChars) return windowsDirectory_.size() + 1;
    buffer = windowsDirectory_;
    return windowsDirectory_.size();
}

// Answers 1 for an existing regular file and -1 otherwise, also for a directory or a path that
// cannot be resolved; the 1 is no search handle.
std::int32_t PosixFileServices::FindFirstFileA(const std::string& path) {
    try {
        // The logo search asks every letter from A: one that is no drive is answered without
        // the failure a full resolution would throw.
        if (drives_.entry(current_.full(path).drive).empty()) return -1;
        struct stat st {};
        const std::string host = hostPath(path);
        if (::stat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return 1;
    } catch (const FileError&) {
    }
    return -1;
}

std::vector<DriveInfo> PosixFileServices::Drives() {
    return drives_.drives();
}

std::vector<std::string> PosixFileServices::SubDirectories(const std::string& dir) {
    return subdirectories(hostPath(dir), dir);
}

// A path that fails to resolve counts as no directory, so callers get false instead of a
// FileError.
bool PosixFileServices::IsDirectory(const std::string& path) {
    try {
        struct stat st {};
        return ::stat(hostPath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    } catch (const FileError&) {
        return false;
    }
}

std::string PosixFileServices::FullPath(const std::string& path) {
    return current_.full(path).text();
}

} // namespace tavirel
