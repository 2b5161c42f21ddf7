/*
 * Carries out DOS-style file operations on host files. An operation on a parsed DOS path first has
 * locate turn it into a host name, a DriveRoot and a path below that root, and then works through
 * the root rather than the host string. Relative names are completed beforehand against current_,
 * which MakeCurrent changes once the folder has been found to exist. Errors leave as FileError,
 * mostly with the path in its DOS spelling; exists and isDirectory turn them into false.
 */
#include "files/posix/PosixFileServices.h"

#include "files/Ascii.h"
#include "files/DosPath.h"
#include "files/FileError.h"
#include "files/NameOrder.h"
#include "files/SettingsFile.h"
#include "files/TextLines.h"
#include "files/posix/BinaryFileOnFd.h"
#include "files/posix/Descriptors.h"
#include "files/posix/DirectorySearch.h"
#include "files/posix/DosAttributes.h"
#include "files/posix/ListHeads.h"
#include "files/posix/ReplaceFile.h"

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

// The initialisers depend on the order in which the class declares its members: drives_ reads the
// string already moved into programHostDir_, and resolver_ keeps a reference to drives_. current_
// is set in the body because ProgramDirectory needs drives_ complete.
PosixFileServices::PosixFileServices(std::string programHostDir, std::string windowsDirectory)
    : programHostDir_(std::move(programHostDir)), drives_(programHostDir_), resolver_(drives_),
      windowsDirectory_(std::move(windowsDirectory)) {
    // The program's own drive is the current drive at start, as on Windows.
    current_ = CurrentDirectories(ProgramDirectory().front());
}

// readlink writes no terminating zero, so the string is built from the returned length. A failed
// or empty read gives the working directory.
std::string PosixFileServices::executableDirectory() {
    std::array<char, PATH_MAX> buffer{};
    const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (n <= 0) return ".";
    return parentOf(std::string(buffer.data(), static_cast<std::size_t>(n)));
}

namespace {

// Empty stands for failure. Callers test for it before comparing, since two failed lookups would
// otherwise count as the same folder.
std::string realPathOf(const std::string& host) {
    std::array<char, PATH_MAX> real{};
    return ::realpath(host.c_str(), real.data()) ? std::string(real.data()) : std::string();
}

} // namespace

// The returned rel belongs to the returned root: names below the drive for an ordinary drive, the
// whole host path when the root is anywhere(). The two must be used together.
PosixFileServices::Located PosixFileServices::locate(const DosPath& path, bool settings) {
    Resolved file = resolver_.resolve(path);
    // The host's own root holds every host file: its names are opened as they stand.
    if (file.root == "/") {
        // Copied before the return, whose braces are evaluated left to right: file has been moved
        // from by the time the last member is built.
        std::string host = file.host;
        return {std::move(file), DriveRoot::anywhere(), std::move(host)};
    }
    // The user keeps Tavirel.ini where he likes, a link beside the program to anywhere.
    if (settings && equalsIgnoringCase(baseOf(file.host), kSettingsFile)) {
        // The folder's real path is compared, not the file's, so a link at the file itself does
        // not matter, nor does the route by which the folder was reached.
        const std::string folder = realPathOf(parentOf(file.host));
        if (!folder.empty() && folder == realPathOf(programHostDir_)) {
            std::string host = file.host;
            return {std::move(file), DriveRoot::anywhere(), std::move(host)};
        }
    }
    // rootSt is filled only when the resolver answered from its remembered folders; otherwise it
    // is still zeroed, and null is passed instead.
    DriveRoot root(file.root, std::string{path.drive, ':', '\\'},
                   file.rootSeen ? &file.rootSt : nullptr);
    std::string rel = file.rel;
    return {std::move(file), std::move(root), std::move(rel)};
}

// The status from resolving is passed on only when known. For a link it would describe the link
// and not the file behind it.
int PosixFileServices::openFile(const Located& at, int flags, const std::string& dos,
                                struct stat& st) {
    return at.root.openRegular(at.rel, flags, dos, st, at.file.known ? &at.file.st : nullptr);
}

// Only resolves and opens nothing, so the path need not exist: missing names are kept as given.
std::string PosixFileServices::hostPathOf(const DosPath& path) {
    return resolver_.resolve(path).host;
}

std::string PosixFileServices::driveRoot(char letter) const {
    return drives_.root(letter);
}

std::string PosixFileServices::ProgramDirectory() {
    return drives_.programDirectory();
}

// The folder is checked before current_ is touched, so a failed call leaves the current directory
// as it was.
void PosixFileServices::MakeCurrent(const std::string& dir) {
    const DosPath path = current_.full(dir);
    if (!isDirectory(path)) throw FileError(ErrCode::PathNotFound, dir);
    current_.makeCurrent(path);
}

DosPath PosixFileServices::full(const std::string& path) {
    return current_.full(path);
}

std::string PosixFileServices::CurrentDirectory(char drive) {
    return current_.of(drive);
}

// The last component is the pattern and the rest the folder: C:\DATA\*.TXT lists C:\DATA for
// *.TXT. A bare root has no pattern and gives an empty list.
std::vector<std::string> PosixFileServices::dir(const DosPath& path) {
    if (path.components.empty()) return {};
    const std::string wildcard = path.components.back();
    DosPath parent = path;
    parent.components.pop_back();
    const Located folder = locate(parent);
    // Beside the program, Tavirel.ini is the user's to link to anywhere.
    bool settingsHere = false;
    // The real paths are looked up only when the pattern can match the settings file, which spares
    // other listings that cost.
    if (matchesWildcard(wildcard, kSettingsFile)) {
        const std::string real = realPathOf(folder.file.host);
        settingsHere = !real.empty() && real == realPathOf(programHostDir_);
    }
    return normalFiles(folder.root, folder.rel, wildcard,
                       settingsHere ? kSettingsFile : std::string());
}

// The listing's own search: the folder is resolved once and every file is read relative to it.
std::vector<FileHead> PosixFileServices::heads(const DosPath& folder, const std::string& pattern,
                                               std::size_t headBytes, const std::string& skipPrefix,
                                               const HeadFilter& wanted) {
    const Located at = locate(folder);
    return posix::listHeads(at.root, at.rel, pattern, headBytes, skipPrefix, wanted);
}

void PosixFileServices::replace(const Located& at, const NewContent& content, CopyMode mode,
                                const std::string& dos) {
    // Scratch files (the preview's frames) are rewritten where they are: nothing depends on
    // them surviving a failure, and a rename per frame is not worth its cost.
    if (mode == CopyMode::Scratch && at.file.known && S_ISREG(at.file.st.st_mode)) {
        // Checked by hand because a privileged process could open the file despite its mode. reach
        // comes first, so an error it throws takes precedence over the read-only one.
        if (!(at.file.st.st_mode & S_IWUSR)) {
            at.root.reach(at.rel, dos);
            throw FileError(ErrCode::PathFileAccess, dos);
        }
        // The old contents are gone once this open succeeds. O_NOFOLLOW refuses a link put there
        // since the path was resolved, and O_NONBLOCK keeps a FIFO from stalling the open.
        Fd out(at.root.open(at.rel, O_WRONLY | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, dos));
        if (content.bytes)
            writeAll(out.get(), content.bytes->data(), content.bytes->size(), dos);
        else
            copyDescriptor(content.fd, out.get(), dos);
        // Closed explicitly so that an error reported only at close is not lost; release keeps the
        // destructor from closing the descriptor again.
        if (::close(out.release()) != 0) throwErrno(dos);
        return;
    }
    // Also reached by Scratch when the target is missing or a link. Only NoReplace asks for an
    // existing file to be kept.
    replaceFile(at.root, at.rel, content, mode != CopyMode::Scratch,
                mode == CopyMode::NoReplace ? IfPresent::Keep : IfPresent::Replace, dos);
}

// A copy between two folders of the host streams from the one to the other.
void PosixFileServices::copyWithin(const DosPath& source, const DosPath& target, CopyMode mode) {
    // The source is opened before the target is resolved, so a missing source fails with the
    // target untouched. NewContent only borrows the descriptor; in must live until replace
    // returns.
    struct stat st {};
    Fd in(openFile(locate(source), O_RDONLY, source.text(), st));
    replace(locate(target), NewContent{nullptr, in.get()}, mode, target.text());
}

// Resolves with settings true, as readAll does, so both reach the same settings file through its
// link. The time passed in is not used.
void PosixFileServices::writeFile(const DosPath& path, const std::string& data, CopyMode mode,
                                  const std::optional<fat::DosTime>& /*written*/) {
    replace(locate(path, true), NewContent{&data, -1}, mode, path.text());
}

void PosixFileServices::kill(const DosPath& dos) {
    const std::string path = dos.text();
    const Located at = locate(dos);
    // A link is removed itself; the file it names, inside the drive or not, stays.
    const Place place = at.root.place(at.rel, false, path);
    struct stat st {};
    // Status and removal both use the folder descriptor held in place, so renaming a parent folder
    // in between cannot redirect the removal.
    if (::fstatat(place.dir.get(), place.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        throwErrno(path);
    if (S_ISDIR(st.st_mode)) throw FileError(ErrCode::PathFileAccess, path);
    // unlink asks for write permission on the folder, not on the file, so the DOS rule that a
    // read-only file cannot be deleted has to be enforced here.
    if (S_ISREG(st.st_mode) && !(st.st_mode & S_IWUSR))
        throw FileError(ErrCode::PathFileAccess, path);
    if (::unlinkat(place.dir.get(), place.name.c_str(), 0) != 0) throwErrno(path);
}

unsigned PosixFileServices::getAttr(const DosPath& dos) {
    const std::string path = dos.text();
    const Located at = locate(dos);
    // O_PATH needs no read permission on the file itself and also accepts a folder.
    const Fd file(at.root.open(at.rel, O_PATH, path));
    struct stat st {};
    if (::fstat(file.get(), &st) != 0) throwErrno(path);
    // The name comes from the resolved host path, so it has the host's spelling and not the
    // caller's.
    return dosAttributes(file.get(), baseOf(at.file.host), st);
}

void PosixFileServices::setAttrNormal(const DosPath& dos) {
    const std::string path = dos.text();
    const Located at = locate(dos);
    const Fd file(at.root.open(at.rel, O_PATH, path));
    struct stat st {};
    if (::fstat(file.get(), &st) != 0) throwErrno(path);
    clearDosAttributes(file.get(), st, path);
}

std::unique_ptr<BinaryFile> PosixFileServices::openForRead(const DosPath& dos) {
    const std::string path = dos.text();
    struct stat st {};
    const int fd = openFile(locate(dos), O_RDONLY, path, st);
    // The size is the one seen at opening.
    return std::make_unique<BinaryFileOnFd>(fd, path, static_cast<std::uint64_t>(st.st_size));
}

std::unique_ptr<BinaryFile> PosixFileServices::openForWrite(const DosPath& dos) {
    const std::string path = dos.text();
    struct stat st {};
    // The flags ask for neither creation nor truncation, so existing contents stay.
    const int fd = openFile(locate(dos), O_RDWR, path, st);
    return std::make_unique<BinaryFileOnFd>(fd, path, static_cast<std::uint64_t>(st.st_size));
}

std::string PosixFileServices::readAll(const DosPath& dos) {
    const std::string path = dos.text();
    struct stat st {};
    const Fd fd(openFile(locate(dos, true), O_RDONLY, path, st));
    return posix::readAll(fd.get(), path);
}

// Follows the Windows convention: for C:\WINDOWS, 10 characters, a buffer of 10 is left alone and
// 11 is returned, the room needed with the terminator; a buffer of 11 is filled and 10 returned. A
// result below bufferChars therefore means success.
std::size_t PosixFileServices::GetWindowsDirectoryA(std::string& buffer, std::size_t bufferChars) {
    if (windowsDirectory_.size() + 1 > bufferChars) return windowsDirectory_.size() + 1;
    buffer = windowsDirectory_;
    return windowsDirectory_.size();
}

bool PosixFileServices::exists(const DosPath& path) {
    try {
        // The logo search asks every letter from A: one that is no drive is answered without
        // the failure a full resolution would throw.
        if (drives_.entry(path.drive).empty()) return false;
        // A link that leads out of the drive names no file of it.
        const Located at = locate(path);
        // Opened with O_PATH, so a file that may not be read still exists. A folder or device
        // falls through to false.
        const Fd file(at.root.open(at.rel, O_PATH, path.text()));
        struct stat st {};
        if (::fstat(file.get(), &st) == 0 && S_ISREG(st.st_mode)) return true;
    } catch (const FileError&) {
    }
    return false;
}

std::vector<DriveInfo> PosixFileServices::Drives() {
    return drives_.drives();
}

std::vector<std::string> PosixFileServices::subDirectories(const DosPath& dir) {
    const Located folder = locate(dir);
    return subdirectories(folder.root, folder.rel, dir.text());
}

bool PosixFileServices::isDirectory(const DosPath& path) {
    try {
        const Located at = locate(path);
        // O_DIRECTORY makes the open fail on anything but a folder, so success is itself the
        // answer. A drive that is missing or not ready also gives false.
        const Fd folder(at.root.open(at.rel, O_PATH | O_DIRECTORY, path.text()));
        return true;
    } catch (const FileError&) {
        return false;
    }
}

} // namespace tavirel
