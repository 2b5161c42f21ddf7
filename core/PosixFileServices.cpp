/*
 * Carries out file operations on DOS-style paths over a POSIX host. Most operations pass their
 * path to resolve, which parses it against the current drive and directories, starts at the
 * drive's entry under the "drives" directory and finds each name, ignoring case where needed. The
 * host path it gives then goes to the system calls, and failures come back as FileError, mostly
 * with the DOS path. MakeCurrent changes what relative paths mean for later calls, and dirCache_
 * carries resolved folders from one call to the next.
 */
#include "core/PosixFileServices.h"

#include "core/DosPath.h"
#include "core/FileError.h"
#include "core/posix/Descriptors.h"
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

namespace {

// Samba and Wine keep the DOS attributes of a file in this extended attribute, as "0x..." text.
constexpr const char* kDosAttrib = "user.DOSATTRIB";

// One byte of the buffer is held back so that the text stays zero-terminated for strtoul: "0x22"
// is parsed from its third character and gives hex 22. A missing attribute, a failed read or text
// without the 0x prefix counts as no bits set.
unsigned dosAttribBits(const std::string& host) {
    std::array<char, 64> value{};
    const ssize_t n = ::getxattr(host.c_str(), kDosAttrib, value.data(), value.size() - 1);
    if (n <= 2 || value[0] != '0' || (value[1] != 'x' && value[1] != 'X')) return 0;
    return static_cast<unsigned>(std::strtoul(value.data() + 2, nullptr, 16));
}

// The name is tested first, so a dot file costs no attribute read.
bool isHiddenOrSystem(const std::string& host, const std::string& name) {
    if (!name.empty() && name.front() == '.') return true;
    return (dosAttribBits(host) & (Attr::Hidden | Attr::System)) != 0;
}

// An open file whose size is fixed when it is opened: reads beyond it give zeros and writes beyond
// it are dropped, so the file never grows through this class.
class PosixBinaryFile final : public BinaryFile {
public:
    PosixBinaryFile(int fd, std::string dos, std::uint64_t size)
        : fd_(fd), dos_(std::move(dos)), size_(size) {}

    // Always fills all n bytes. With a size of 100, a read of 20 at offset 90 takes 10 bytes from
    // the file and sets the other 10 to zero.
    void readAt(std::uint64_t offset, void* buffer, std::size_t n) override {
        auto* out = static_cast<char*>(buffer);
        std::size_t done = 0;
        while (done < n && offset + done < size_) {
            const ssize_t r =
                ::pread(fd_.get(), out + done, n - done, static_cast<off_t>(offset + done));
            if (r < 0) {
                if (errno == EINTR) continue;
                throwErrno(dos_);
            }
            // The file may have been shortened since it was opened; what is missing is zeroed
            // below, and the loop cannot spin on it.
            if (r == 0) break;
            done += static_cast<std::size_t>(r);
        }
        std::memset(out + done, 0, n - done);
    }

    // Writes only the part that lies inside the file: with a size of 100, 20 bytes at offset 90
    // become 10. Leaving early at or past the end also keeps the unsigned size_ - offset from
    // wrapping round.
    void writeAt(std::uint64_t offset, const void* buffer, std::size_t n) override {
        if (offset >= size_) return;
        n = static_cast<std::size_t>(std::min<std::uint64_t>(n, size_ - offset));
        const auto* in = static_cast<const char*>(buffer);
        std::size_t done = 0;
        while (done < n) {
            const ssize_t w =
                ::pwrite(fd_.get(), in + done, n - done, static_cast<off_t>(offset + done));
            if (w < 0) {
                if (errno == EINTR) continue;
                throwErrno(dos_);
            }
            done += static_cast<std::size_t>(w);
        }
    }

    std::uint64_t size() const override { return size_; }

private:
    Fd fd_;
    // The path as the caller gave it, used only to report errors.
    std::string dos_;
    std::uint64_t size_ = 0;
};

} // namespace

// drivesDir_ is built from the member programHostDir_, so that member has to be declared before
// it. Both must be set before the body runs, because ProgramDirectory looks up the drive entries.
PosixFileServices::PosixFileServices(std::string programHostDir, std::string windowsDirectory)
    : programHostDir_(std::move(programHostDir)), drivesDir_(joinHost(programHostDir_, "drives")),
      windowsDirectory_(std::move(windowsDirectory)) {
    // The program's own drive is the current drive at start, as on Windows.
    const std::string dos = ProgramDirectory();
    currentDrive_ = dos.front();
}

// readlink does not terminate its result, so the string is built from the returned length. If the
// link cannot be read, the working directory stands in.
std::string PosixFileServices::executableDirectory() {
    std::array<char, PATH_MAX> buffer{};
    const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (n <= 0) return ".";
    return parentOf(std::string(buffer.data(), static_cast<std::size_t>(n)));
}

// Expects an upper-case letter; for 'C' it tries "c", then "C". lstat lets a link that leads
// nowhere still count as an entry, so driveRoot can tell a drive that is not ready from one that
// does not exist. Z without an entry is the host's root; other letters without one give an empty
// string.
std::string PosixFileServices::driveEntry(char letter) const {
    for (const char c : {static_cast<char>(letter - 'A' + 'a'), letter}) {
        const std::string entry = joinHost(drivesDir_, std::string(1, c));
        struct stat st {};
        if (::lstat(entry.c_str(), &st) == 0) return entry;
    }
    return letter == 'Z' ? std::string("/") : std::string();
}

// No entry means DeviceUnavailable; an entry that leads to nothing, or to something other than a
// directory, means DiskNotReady.
std::string PosixFileServices::driveRoot(char letter) const {
    const std::string root = driveEntry(letter);
    const std::string name = std::string(1, letter) + ":\\";
    if (root.empty()) throw FileError(ErrCode::DeviceUnavailable, name);
    struct stat st {};
    if (::stat(root.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        throw FileError(ErrCode::DiskNotReady, name);
    return root;
}

// A drive on which no directory was made current yet stands at its root, which is the empty list.
std::vector<std::string> PosixFileServices::currentComponents(char drive) const {
    const auto it = currentDirs_.find(drive);
    return it == currentDirs_.end() ? std::vector<std::string>{} : it->second;
}

// The cached directories of a drive hold while its drive entry still leads to the same root:
// pointing the link elsewhere, or at nothing, is seen at the next call.
bool PosixFileServices::driveStillAt(const CachedDir& dir) const {
    // stat follows the link, so device and inode are those of the directory it leads to now, not
    // of the link.
    struct stat st {};
    return ::stat(dir.entry.c_str(), &st) == 0 && st.st_dev == dir.rootDev &&
           st.st_ino == dir.rootIno;
}

// Finds the cached folder made of the first `parents` components of the path. Names are compared
// byte for byte: another spelling of the same folder merely misses and is walked again. The
// pointer leads into dirCache_, so it must be used before a later call changes the cache.
const PosixFileServices::CachedDir* PosixFileServices::cachedDir(const DosPath& path,
                                                                 std::size_t parents) {
    for (CachedDir& dir : dirCache_) {
        if (dir.drive != path.drive || dir.components.size() != parents ||
            !std::equal(dir.components.begin(), dir.components.end(), path.components.begin()))
            continue;
        if (driveStillAt(dir)) {
            dir.lastUse = ++useClock_;
            return &dir;
        }
        // All folders cached for this drive were reached through the same entry, so one changed
        // root makes them all stale.
        for (CachedDir& stale : dirCache_)
            if (stale.drive == path.drive) stale = CachedDir{};
        return nullptr;
    }
    return nullptr;
}

// Caching only saves time, so a folder whose entry or real path cannot be read is left out without
// an error.
void PosixFileServices::rememberDir(const DosPath& path, std::size_t parents,
                                    const std::string& parentHost) {
    const std::string entry = driveEntry(path.drive);
    struct stat root {};
    std::array<char, PATH_MAX> real{};
    if (entry.empty() || ::stat(entry.c_str(), &root) != 0 ||
        !::realpath(parentHost.c_str(), real.data()))
        return;
    // The entry used longest ago gives way: with lastUse values 7, 3 and 9, the one with 3 is
    // overwritten.
    CachedDir* slot = &dirCache_.front();
    for (CachedDir& dir : dirCache_)
        if (dir.lastUse < slot->lastUse) slot = &dir;
    slot->drive = path.drive;
    slot->components.assign(path.components.begin(),
                            path.components.begin() + static_cast<long>(parents));
    // Kept as its real path: later names in it then cost one short lookup each, without
    // walking the drive's link again.
    slot->host = real.data();
    slot->entry = entry;
    slot->rootDev = root.st_dev;
    slot->rootIno = root.st_ino;
    slot->lastUse = ++useClock_;
}

// Turns a DOS path into a host path. For "C:\WINDOWS\a.txt" on a disk holding "windows/A.TXT", the
// walk starts at the entry of C, misses "WINDOWS", finds "windows" by reading the directory, then
// finds "A.TXT" the same way. A missing file is no error here: its path is returned as given, for
// the caller to fail on or create. `known` tells callers that `st` describes the final name itself
// and may be used without another look-up.
PosixFileServices::Resolved PosixFileServices::resolve(const std::string& dosPath) {
    const DosPath path = parseDosPath(dosPath, currentDrive_,
                                      [this](char drive) { return currentComponents(drive); });
    Resolved out;
    // Names in a directory resolved lately go straight to it: a listing resolves its own
    // directory once, not once per file, and the frame build, which alternates between the
    // selected file's folder and the program's, resolves neither again. A miss falls back to
    // resolving the whole path.
    const std::size_t parents = path.components.empty() ? 0 : path.components.size() - 1;
    // A name directly in the drive's root has no parent components and takes the full walk.
    if (parents > 0) {
        if (const CachedDir* dir = cachedDir(path, parents)) {
            out.host = joinHost(dir->host, path.components.back());
            if (::lstat(out.host.c_str(), &out.st) == 0) {
                // lstat describes the link and not what it leads to, so for a link `st` must not
                // be passed on as the file's own.
                out.known = !S_ISLNK(out.st.st_mode);
                return out;
            }
        }
    }
    out.host = driveEntry(path.drive);
    if (out.host.empty())
        throw FileError(ErrCode::DeviceUnavailable, std::string(1, path.drive) + ":\\");
    // Each component is taken as it stands when the host has it, otherwise as the one entry
    // that matches it ignoring case; once a component is missing the rest is taken as given.
    // The drive's readiness is only looked at when its first component is not found at once.
    bool searching = true;
    bool first = true;
    for (const std::string& component : path.components) {
        const std::string exact = joinHost(out.host, component);
        // Reset for each component, so that the final value speaks of the last one only. A name
        // found by the directory search leaves it false, since `st` was not filled for it.
        out.known = false;
        if (!searching) {
            out.host = exact;
            continue;
        }
        if (::lstat(exact.c_str(), &out.st) == 0) {
            out.known = !S_ISLNK(out.st.st_mode);
            out.host = exact;
            first = false;
            continue;
        }
        // Called only for the errors it throws: without it, a drive that is not ready would look
        // like a missing file.
        if (first) driveRoot(path.drive);
        first = false;
        std::string match;
        if (DIR* dir = ::opendir(out.host.c_str())) {
            while (const dirent* entry = ::readdir(dir)) {
                const std::string_view name = entry->d_name;
                // A host name containing a backslash cannot be written as one DOS component, so it
                // never matches.
                if (name.find('\\') == std::string_view::npos &&
                    equalsIgnoringCase(name, component) && name != "." && name != "..") {
                    match = name;
                    break;
                }
            }
            ::closedir(dir);
        }
        searching = !match.empty();
        out.host = joinHost(out.host, searching ? match : component);
    }
    // A bare root such as "C:\" has no component that could have set off the readiness check in
    // the loop.
    if (path.components.empty()) driveRoot(path.drive);
    // `searching` is still true only if every component was found, so the parent is known to
    // exist. A path with a missing part is not remembered.
    if (parents > 0 && searching) rememberDir(path, parents, parentOf(out.host));
    return out;
}

std::string PosixFileServices::hostPath(const std::string& dosPath) {
    return resolve(dosPath).host;
}

// Expresses the program's real host path as a DOS path. With the program in /srv/disk/app and C
// leading to /srv/disk, the rest "/app" becomes "\app", loses its leading backslash and gives
// "C:\app\". Links are resolved on both sides, so it does not matter by which route either is
// reached.
std::string PosixFileServices::ProgramDirectory() {
    std::array<char, PATH_MAX> buffer{};
    const std::string program =
        ::realpath(programHostDir_.c_str(), buffer.data()) ? buffer.data() : programHostDir_;
    // The drive whose root is the longest prefix of the program's directory names it.
    char bestDrive = 'Z';
    std::string bestRoot = "/";
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        const std::string entry = driveEntry(letter);
        if (entry.empty() || !::realpath(entry.c_str(), buffer.data())) continue;
        std::string root = buffer.data();
        // The character after the prefix must be a slash, or a drive at /srv/disk would also claim
        // /srv/disk2.
        const bool inside = program == root || root == "/" ||
                            (program.rfind(root, 0) == 0 && program[root.size()] == '/');
        // Strictly longer, so of two drives with the same root the earlier letter wins, and a
        // drive that leads to "/" does not displace Z.
        if (inside && root.size() > bestRoot.size()) {
            bestRoot = root;
            bestDrive = letter;
        }
    }
    std::string rest = program.substr(std::min(bestRoot.size(), program.size()));
    std::replace(rest.begin(), rest.end(), '/', '\\');
    while (!rest.empty() && rest.front() == '\\') rest.erase(0, 1);
    return withBackslash(std::string{bestDrive, ':', '\\'} + rest);
}

// Nothing changes until the directory is known to exist, so a failed call leaves drive and
// directory as they were. Each drive keeps its own current directory, as under DOS.
void PosixFileServices::MakeCurrent(const std::string& dir) {
    const DosPath path =
        parseDosPath(dir, currentDrive_, [this](char drive) { return currentComponents(drive); });
    if (!IsDirectory(path.text())) throw FileError(ErrCode::PathNotFound, dir);
    currentDrive_ = path.drive;
    currentDirs_[path.drive] = path.components;
}

// Drive 0 means the current drive, and a lower-case letter is folded to upper case. Whether the
// drive exists is not checked.
std::string PosixFileServices::CurrentDirectory(char drive) {
    if (drive == 0) drive = currentDrive_;
    if (drive >= 'a' && drive <= 'z') drive = static_cast<char>(drive - 'a' + 'A');
    DosPath path;
    path.drive = drive;
    path.components = currentComponents(drive);
    return withBackslash(path.text());
}

// The last component is the wildcard and the rest is the folder. Names come back in the order the
// host gives them, unsorted. A folder that cannot be opened gives an empty list, while an
// unavailable drive still throws.
std::vector<std::string> PosixFileServices::Dir(const std::string& pattern) {
    const DosPath path = parseDosPath(pattern, currentDrive_,
                                      [this](char drive) { return currentComponents(drive); });
    if (path.components.empty()) return {};
    const std::string wildcard = path.components.back();
    DosPath parent = path;
    parent.components.pop_back();
    // The folder by its real path: each name's attribute look-up then walks no drive link.
    std::string dirHost = hostPath(parent.text());
    std::array<char, PATH_MAX> real{};
    if (::realpath(dirHost.c_str(), real.data())) dirHost = real.data();

    std::vector<std::string> names;
    DIR* dir = ::opendir(dirHost.c_str());
    if (!dir) return names;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        // Skipping every name with a leading dot also drops "." and "..".
        if (name.empty() || name.front() == '.' || name.find('\\') != std::string::npos) continue;
        if (!matchesWildcard(wildcard, name)) continue;
        const std::string host = joinHost(dirHost, name);
        // The entry type usually spares a stat. Links and entries of unknown type need one; it
        // follows links, so a link to a regular file is listed.
        if (entry->d_type != DT_REG) {
            struct stat st {};
            if (::stat(host.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        }
        // Comes last because it may read an extended attribute, which is only worth doing for
        // names that passed the other tests.
        if (isHiddenOrSystem(host, name)) continue;
        names.push_back(name);
    }
    ::closedir(dir);
    return names;
}

// The listing's own search: the folder is resolved once and every file is read relative to it
// (core/posix/ListHeads.cpp).
std::vector<FileHead> PosixFileServices::ListHeads(const std::string& dir,
                                                   const std::string& pattern,
                                                   std::size_t headBytes,
                                                   const std::string& skipPrefix) {
    // The two strings are joined as they are, so `dir` has to end in a backslash: "C:\PICS\" and
    // "*.bmp" give "C:\PICS\*.bmp".
    const DosPath path = parseDosPath(dir + pattern, currentDrive_,
                                      [this](char drive) { return currentComponents(drive); });
    if (path.components.empty()) return {};
    DosPath parent = path;
    parent.components.pop_back();
    return listHeads(hostPath(parent.text()), path.components.back(), headBytes, skipPrefix);
}

// The source is opened before the target is touched, so a missing source leaves the target as it
// was. NoReplace keeps a target that is already there; the other modes replace it.
void PosixFileServices::FileCopy(const std::string& source, const std::string& target,
                                 CopyMode mode) {
    const Resolved from = resolve(source);
    Fd in(openRegular(from.host, source, O_RDONLY, from.known ? &from.st : nullptr));
    const Resolved to = resolve(target);
    // A scratch target that is missing, is a link or was found only by ignoring case is not
    // `known` and goes through replaceFile instead.
    if (mode == CopyMode::Scratch && to.known && S_ISREG(to.st.st_mode))
        return overwriteInPlace(to, in.get(), target);
    replaceFile(to.host, NewContent{nullptr, in.get()}, mode != CopyMode::Scratch,
                mode == CopyMode::NoReplace ? IfPresent::Keep : IfPresent::Replace, target);
}

// Scratch files (the preview's frames) are rewritten where they are: nothing depends on them
// surviving a failure, and a rename per frame is not worth its cost.
void PosixFileServices::overwriteInPlace(const Resolved& to, int sourceFd, const std::string& dos) {
    // Tested by hand because a privileged user could open a read-only file for writing all the
    // same.
    if (!(to.st.st_mode & S_IWUSR)) throw FileError(ErrCode::PathFileAccess, dos);
    // O_NOFOLLOW makes the open fail if the name has become a link since it was resolved. The old
    // content is gone from here on, even if the copy then fails.
    Fd out(::open(to.host.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (out.get() < 0) throwErrno(dos);
    copyDescriptor(sourceFd, out.get(), dos);
    // Some file systems report a failed write only on closing, so the result is checked. release
    // hands the descriptor over so that it is not closed twice.
    if (::close(out.release()) != 0) throwErrno(dos);
}

// unlink asks for write permission on the folder, not on the file, so the read-only test has to be
// made here to refuse as DOS does. lstat and unlink both act on a link itself, not on its target.
void PosixFileServices::Kill(const std::string& path) {
    const std::string host = hostPath(path);
    struct stat st {};
    if (::lstat(host.c_str(), &st) != 0) throwErrno(path);
    if (S_ISDIR(st.st_mode)) throw FileError(ErrCode::PathFileAccess, path);
    if (S_ISREG(st.st_mode) && !(st.st_mode & S_IWUSR))
        throw FileError(ErrCode::PathFileAccess, path);
    if (::unlink(host.c_str()) != 0) throwErrno(path);
}

// Joins three sources: the stored DOS attributes, the host's permissions and the name. A stored
// read-only bit is masked out; the owner's write permission alone decides that one.
unsigned PosixFileServices::GetAttr(const std::string& path) {
    const std::string host = hostPath(path);
    struct stat st {};
    if (::stat(host.c_str(), &st) != 0) throwErrno(path);
    unsigned attributes = dosAttribBits(host) & (Attr::Hidden | Attr::System | Attr::Archive);
    if (!(st.st_mode & S_IWUSR)) attributes |= Attr::ReadOnly;
    if (baseOf(host).front() == '.') attributes |= Attr::Hidden;
    if (S_ISDIR(st.st_mode)) attributes |= Attr::Directory;
    return attributes;
}

// Adds the owner's write permission and leaves the other permission bits alone: 0444 becomes 0644.
// A file whose name starts with a dot is still reported as hidden afterwards.
void PosixFileServices::SetAttrNormal(const std::string& path) {
    const std::string host = hostPath(path);
    struct stat st {};
    if (::stat(host.c_str(), &st) != 0) throwErrno(path);
    if (!(st.st_mode & S_IWUSR) && ::chmod(host.c_str(), (st.st_mode & 07777) | S_IWUSR) != 0)
        throwErrno(path);
    // No such attribute, or a file system without extended attributes, means there is nothing to
    // clear, so neither is an error.
    if (::removexattr(host.c_str(), kDosAttrib) != 0 && errno != ENODATA && errno != ENOTSUP)
        throwErrno(path);
}

std::unique_ptr<BinaryFile> PosixFileServices::OpenForRead(const std::string& path) {
    const Resolved file = resolve(path);
    std::uint64_t size = 0;
    const int fd = openRegular(file.host, path, O_RDONLY, file.known ? &file.st : nullptr, &size);
    return std::make_unique<PosixBinaryFile>(fd, path, size);
}

// For changing bytes within an existing file: the size found at opening is the limit for later
// writes. The owner's write permission is tested first, so a read-only file is refused even where
// the host would let it be opened.
std::unique_ptr<BinaryFile> PosixFileServices::OpenForWrite(const std::string& path) {
    const Resolved file = resolve(path);
    const struct stat* known = file.known ? &file.st : nullptr;
    if (!(statRegular(file.host, path, known).st_mode & S_IWUSR))
        throw FileError(ErrCode::PathFileAccess, path);
    std::uint64_t size = 0;
    const int fd = openRegular(file.host, path, O_RDWR, known, &size);
    return std::make_unique<PosixBinaryFile>(fd, path, size);
}

// The whole file is read before it is split, so a CR LF that falls across two reads is still seen
// as one line end.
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
    // CR LF, LF and CR alone each end a line; a last line without an end still counts.
    std::vector<std::string> lines;
    std::size_t start = 0;
    // For "a", CR, LF, "b", CR, "c", the first CR stores "a" and skips the LF, the second stores
    // "b", and the "c" left over is added after the loop.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        lines.push_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    // After a final line end `start` equals the text's size, so no empty line is added; an empty
    // file gives no lines.
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

// Each line, the last included, is ended by CR LF, so ReadTextLines gives back the same list as
// long as no line contains CR or LF itself. An empty list writes an empty file.
void PosixFileServices::WriteTextLines(const std::string& path,
                                       const std::vector<std::string>& lines) {
    std::string data;
    for (const std::string& line : lines) data += line + "\r\n";
    replaceFile(hostPath(path), NewContent{&data, -1}, true, IfPresent::Replace, path);
}

void PosixFileServices::CloseAll() {
    // Every file is closed by the operation that opened it, so nothing is left open here.
}

// Follows the Windows call: success returns the length without the terminator, and too small a
// buffer is left alone and the size needed with the terminator returned. For the 10 characters of
// "C:\WINDOWS", room for 10 returns 11, and room for 11 returns 10.
std::size_t PosixFileServices::GetWindowsDirectoryA(std::string& buffer, std::size_t bufferChars) {
    if (windowsDirectory_.size() + 1 > bufferChars) return windowsDirectory_.size() + 1;
    buffer = windowsDirectory_;
    return windowsDirectory_.size();
}

// Answers only whether one regular file exists: 1 if so, otherwise -1, also for an unavailable
// drive. Wildcards are not expanded, and the 1 stands for no open search.
std::int32_t PosixFileServices::FindFirstFileA(const std::string& path) {
    try {
        struct stat st {};
        const std::string host = hostPath(path);
        if (::stat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return 1;
    } catch (const FileError&) {
    }
    return -1;
}

// Drives that are not ready are listed too, with `ready` false, so that a link leading nowhere
// still shows its letter.
std::vector<DriveInfo> PosixFileServices::Drives() {
    std::vector<DriveInfo> drives;
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        const std::string entry = driveEntry(letter);
        if (entry.empty()) continue;
        std::array<char, PATH_MAX> buffer{};
        const ssize_t n = ::readlink(entry.c_str(), buffer.data(), buffer.size() - 1);
        // readlink fails on an entry that is a real directory, and on the "/" that Z falls back
        // to; the entry itself is then the target.
        std::string target =
            n > 0 ? std::string(buffer.data(), static_cast<std::size_t>(n)) : entry;
        struct stat st {};
        const bool ready = ::stat(entry.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        // A folder drive is labelled by the folder's own name.
        std::string label = target;
        while (label.size() > 1 && label.back() == '/') label.pop_back();
        // A target "/srv/disk95/" is labelled "disk95"; the root has no name of its own and stays
        // "/".
        if (label != "/") label = baseOf(label);
        drives.push_back({letter, std::move(target), ready, std::move(label)});
    }
    return drives;
}

// Unlike Dir, it throws when the folder cannot be opened. Only the leading dot hides a folder
// here; the stored DOS attributes are not read.
std::vector<std::string> PosixFileServices::SubDirectories(const std::string& dir) {
    const std::string host = hostPath(dir);
    DIR* handle = ::opendir(host.c_str());
    if (!handle) throwErrno(dir);
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(handle)) {
        const std::string name = entry->d_name;
        if (name.empty() || name.front() == '.' || name.find('\\') != std::string::npos) continue;
        if (entry->d_type != DT_DIR) {
            struct stat st {};
            // Only links and entries of unknown type can still turn out to be directories, so the
            // others are dropped without a stat.
            if (entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN) continue;
            if (::stat(joinHost(host, name).c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) continue;
        }
        names.push_back(name);
    }
    ::closedir(handle);
    // A directory list box shows its subdirectories sorted, ignoring case.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        // Folds ASCII letters only. The callers pass unsigned char, so bytes above 127 sort after
        // ASCII instead of counting as negative.
        const auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
        return std::lexicographical_compare(
            a.begin(), a.end(), b.begin(), b.end(), [&](char x, char y) {
                return lower(static_cast<unsigned char>(x)) < lower(static_cast<unsigned char>(y));
            });
    });
    return names;
}

// Errors from resolving, such as an unavailable drive, become false, so a remembered path can be
// tested without a handler.
bool PosixFileServices::IsDirectory(const std::string& path) {
    try {
        struct stat st {};
        return ::stat(hostPath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    } catch (const FileError&) {
        return false;
    }
}

// statRegular is called for its failure alone; its result is not used.
std::string PosixFileServices::HostFile(const std::string& path) {
    const std::string host = hostPath(path);
    statRegular(host, path);
    return host;
}

} // namespace tavirel
