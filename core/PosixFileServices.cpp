#include "core/PosixFileServices.h"

#include "core/DosPath.h"
#include "core/FileError.h"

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

namespace {

// Samba and Wine keep the DOS attributes of a file in this extended attribute, as "0x..." text.
constexpr const char* kDosAttrib = "user.DOSATTRIB";

std::string joinHost(const std::string& dir, const std::string& name) {
    if (!dir.empty() && dir.back() == '/') return dir + name;
    return dir + '/' + name;
}

std::string parentOf(const std::string& host) {
    const auto slash = host.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return host.substr(0, slash);
}

std::string baseOf(const std::string& host) {
    const auto slash = host.find_last_of('/');
    return slash == std::string::npos ? host : host.substr(slash + 1);
}

// Closes a descriptor when it goes out of scope; a failing close is of no use to report here.
class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

unsigned dosAttribBits(const std::string& host) {
    std::array<char, 64> value{};
    const ssize_t n = ::getxattr(host.c_str(), kDosAttrib, value.data(), value.size() - 1);
    if (n <= 2 || value[0] != '0' || (value[1] != 'x' && value[1] != 'X')) return 0;
    return static_cast<unsigned>(std::strtoul(value.data() + 2, nullptr, 16));
}

bool isHiddenOrSystem(const std::string& host, const std::string& name) {
    if (!name.empty() && name.front() == '.') return true;
    return (dosAttribBits(host) & (Attr::Hidden | Attr::System)) != 0;
}

// A path that is not a regular file is never opened: a FIFO would block, a device could do
// anything. Missing is 53; a directory or any other kind of node is 75.
struct stat statRegular(const std::string& host, const std::string& dos,
                        const struct stat* known = nullptr) {
    struct stat st {};
    if (known)
        st = *known;
    else if (::stat(host.c_str(), &st) != 0)
        throwErrno(dos);
    if (!S_ISREG(st.st_mode)) throw FileError(ErrCode::PathFileAccess, dos);
    return st;
}

int openRegular(const std::string& host, const std::string& dos, int flags,
                const struct stat* known = nullptr, std::uint64_t* size = nullptr) {
    statRegular(host, dos, known);
    Fd fd(::open(host.c_str(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0) throwErrno(dos);
    // What was opened is checked again: the name may have changed hands since the look.
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) throwErrno(dos);
    if (!S_ISREG(st.st_mode)) throw FileError(ErrCode::PathFileAccess, dos);
    if (size) *size = static_cast<std::uint64_t>(st.st_size);
    return fd.release();
}

void writeAll(int fd, const char* data, std::size_t n, const std::string& dos) {
    while (n > 0) {
        const ssize_t w = ::write(fd, data, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            throwErrno(dos);
        }
        data += w;
        n -= static_cast<std::size_t>(w);
    }
}

void copyDescriptor(int in, int out, const std::string& dos) {
    bool kernelCopy = true;
    while (kernelCopy) {
        const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, 1 << 30, 0);
        if (n == 0) return;
        if (n > 0) continue;
        if (errno == EINTR) continue;
        if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP)
            throwErrno(dos);
        kernelCopy = false;
    }
    std::array<char, 1 << 16> buffer{};
    for (;;) {
        const ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n == 0) return;
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            throwErrno(dos);
        }
        writeAll(out, buffer.data(), static_cast<std::size_t>(n), dos);
    }
}

mode_t currentUmask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

class PosixBinaryFile final : public BinaryFile {
public:
    PosixBinaryFile(int fd, std::string dos, std::uint64_t size)
        : fd_(fd), dos_(std::move(dos)), size_(size) {}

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
            if (r == 0) break;
            done += static_cast<std::size_t>(r);
        }
        std::memset(out + done, 0, n - done);
    }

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
    std::string dos_;
    std::uint64_t size_ = 0;
};

} // namespace

PosixFileServices::PosixFileServices(std::string programHostDir, std::string windowsDirectory)
    : programHostDir_(std::move(programHostDir)), drivesDir_(joinHost(programHostDir_, "drives")),
      windowsDirectory_(std::move(windowsDirectory)) {
    // The program's own drive is the current drive at start, as on Windows.
    const std::string dos = ProgramDirectory();
    currentDrive_ = dos.front();
}

std::string PosixFileServices::executableDirectory() {
    std::array<char, PATH_MAX> buffer{};
    const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (n <= 0) return ".";
    return parentOf(std::string(buffer.data(), static_cast<std::size_t>(n)));
}

std::string PosixFileServices::driveEntry(char letter) const {
    if (const auto it = mappedDrives_.find(letter); it != mappedDrives_.end()) return it->second;
    for (const char c : {static_cast<char>(letter - 'A' + 'a'), letter}) {
        const std::string entry = joinHost(drivesDir_, std::string(1, c));
        struct stat st {};
        if (::lstat(entry.c_str(), &st) == 0) return entry;
    }
    return letter == 'Z' ? std::string("/") : std::string();
}

std::string PosixFileServices::driveRoot(char letter) const {
    const std::string root = driveEntry(letter);
    const std::string name = std::string(1, letter) + ":\\";
    if (root.empty()) throw FileError(ErrCode::DeviceUnavailable, name);
    struct stat st {};
    if (::stat(root.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        throw FileError(ErrCode::DiskNotReady, name);
    return root;
}

std::vector<std::string> PosixFileServices::currentComponents(char drive) const {
    const auto it = currentDirs_.find(drive);
    return it == currentDirs_.end() ? std::vector<std::string>{} : it->second;
}

PosixFileServices::Resolved PosixFileServices::resolve(const std::string& dosPath) {
    const DosPath path = parseDosPath(dosPath, currentDrive_,
                                      [this](char drive) { return currentComponents(drive); });
    Resolved out;
    // Names in the directory resolved last go straight to it: a listing resolves its own
    // directory once, not once per file. A miss falls back to resolving the whole path.
    const std::size_t parents = path.components.empty() ? 0 : path.components.size() - 1;
    if (parents > 0 && lastDir_.drive == path.drive &&
        std::equal(path.components.begin(), path.components.begin() + static_cast<long>(parents),
                   lastDir_.components.begin(), lastDir_.components.end())) {
        out.host = joinHost(lastDir_.host, path.components.back());
        if (::lstat(out.host.c_str(), &out.st) == 0) {
            out.known = !S_ISLNK(out.st.st_mode);
            return out;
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
        if (first) driveRoot(path.drive);
        first = false;
        std::string match;
        if (DIR* dir = ::opendir(out.host.c_str())) {
            while (const dirent* entry = ::readdir(dir)) {
                const std::string_view name = entry->d_name;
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
    if (path.components.empty()) driveRoot(path.drive);
    if (parents > 0 && searching) {
        lastDir_.drive = path.drive;
        lastDir_.components.assign(path.components.begin(), path.components.end() - 1);
        // Kept as its real path: later names in it then cost one short lookup each, without
        // walking the drive's link again.
        std::array<char, PATH_MAX> real{};
        const std::string parent = parentOf(out.host);
        lastDir_.host = ::realpath(parent.c_str(), real.data()) ? std::string(real.data()) : parent;
    }
    return out;
}

std::string PosixFileServices::hostPath(const std::string& dosPath) {
    return resolve(dosPath).host;
}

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
        const bool inside = program == root || root == "/" ||
                            (program.rfind(root, 0) == 0 && program[root.size()] == '/');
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

void PosixFileServices::MakeCurrent(const std::string& dir) {
    const DosPath path =
        parseDosPath(dir, currentDrive_, [this](char drive) { return currentComponents(drive); });
    if (!IsDirectory(path.text())) throw FileError(ErrCode::PathNotFound, dir);
    currentDrive_ = path.drive;
    currentDirs_[path.drive] = path.components;
}

std::string PosixFileServices::CurrentDirectory(char drive) {
    if (drive == 0) drive = currentDrive_;
    if (drive >= 'a' && drive <= 'z') drive = static_cast<char>(drive - 'a' + 'A');
    DosPath path;
    path.drive = drive;
    path.components = currentComponents(drive);
    return withBackslash(path.text());
}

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
        if (name.empty() || name.front() == '.' || name.find('\\') != std::string::npos) continue;
        if (!matchesWildcard(wildcard, name)) continue;
        const std::string host = joinHost(dirHost, name);
        if (entry->d_type != DT_REG) {
            struct stat st {};
            if (::stat(host.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        }
        if (isHiddenOrSystem(host, name)) continue;
        names.push_back(name);
    }
    ::closedir(dir);
    return names;
}

void PosixFileServices::replaceWith(const std::string& targetHost, const std::string& data,
                                    int sourceFd, bool durable) {
    struct stat st {};
    if (::stat(targetHost.c_str(), &st) == 0) {
        // Windows refuses to replace a read-only file or a directory; so do we, also as root.
        if (!S_ISREG(st.st_mode) || !(st.st_mode & S_IWUSR))
            throw FileError(ErrCode::PathFileAccess, targetHost);
    } else if (errno != ENOENT) {
        throwErrno(targetHost);
    }
    std::string temp = joinHost(parentOf(targetHost), ".~tavirel-XXXXXX");
    Fd out(::mkstemp(temp.data()));
    if (out.get() < 0) {
        if (errno == ENOENT) throw FileError(ErrCode::PathNotFound, targetHost);
        throwErrno(targetHost);
    }
    try {
        static const mode_t mask = currentUmask();
        if (::fchmod(out.get(), 0666 & ~mask) != 0) throwErrno(targetHost);
        if (sourceFd >= 0)
            copyDescriptor(sourceFd, out.get(), targetHost);
        else
            writeAll(out.get(), data.data(), data.size(), targetHost);
        if (durable && ::fsync(out.get()) != 0) throwErrno(targetHost);
        if (::close(out.release()) != 0) throwErrno(targetHost);
        if (::rename(temp.c_str(), targetHost.c_str()) != 0) throwErrno(targetHost);
    } catch (...) {
        ::unlink(temp.c_str());
        throw;
    }
}

void PosixFileServices::FileCopy(const std::string& source, const std::string& target,
                                 CopyMode mode) {
    const Resolved from = resolve(source);
    Fd in(openRegular(from.host, source, O_RDONLY, from.known ? &from.st : nullptr));
    const Resolved to = resolve(target);
    if (mode == CopyMode::Scratch && to.known && S_ISREG(to.st.st_mode))
        return overwriteInPlace(to, in.get(), target);
    replaceWith(to.host, {}, in.get(), mode == CopyMode::Replace);
}

// Scratch files (the preview's frames) are rewritten where they are: nothing depends on them
// surviving a failure, and a rename per frame is not worth its cost.
void PosixFileServices::overwriteInPlace(const Resolved& to, int sourceFd, const std::string& dos) {
    if (!(to.st.st_mode & S_IWUSR)) throw FileError(ErrCode::PathFileAccess, dos);
    Fd out(::open(to.host.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (out.get() < 0) throwErrno(dos);
    copyDescriptor(sourceFd, out.get(), dos);
    if (::close(out.release()) != 0) throwErrno(dos);
}

void PosixFileServices::Kill(const std::string& path) {
    const std::string host = hostPath(path);
    struct stat st {};
    if (::lstat(host.c_str(), &st) != 0) throwErrno(path);
    if (S_ISDIR(st.st_mode)) throw FileError(ErrCode::PathFileAccess, path);
    if (S_ISREG(st.st_mode) && !(st.st_mode & S_IWUSR))
        throw FileError(ErrCode::PathFileAccess, path);
    if (::unlink(host.c_str()) != 0) throwErrno(path);
}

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

void PosixFileServices::SetAttrNormal(const std::string& path) {
    const std::string host = hostPath(path);
    struct stat st {};
    if (::stat(host.c_str(), &st) != 0) throwErrno(path);
    if (!(st.st_mode & S_IWUSR) && ::chmod(host.c_str(), (st.st_mode & 07777) | S_IWUSR) != 0)
        throwErrno(path);
    if (::removexattr(host.c_str(), kDosAttrib) != 0 && errno != ENODATA && errno != ENOTSUP)
        throwErrno(path);
}

std::unique_ptr<BinaryFile> PosixFileServices::OpenForRead(const std::string& path) {
    const Resolved file = resolve(path);
    std::uint64_t size = 0;
    const int fd = openRegular(file.host, path, O_RDONLY, file.known ? &file.st : nullptr, &size);
    return std::make_unique<PosixBinaryFile>(fd, path, size);
}

std::unique_ptr<BinaryFile> PosixFileServices::OpenForWrite(const std::string& path) {
    const Resolved file = resolve(path);
    const struct stat* known = file.known ? &file.st : nullptr;
    if (!(statRegular(file.host, path, known).st_mode & S_IWUSR))
        throw FileError(ErrCode::PathFileAccess, path);
    std::uint64_t size = 0;
    const int fd = openRegular(file.host, path, O_RDWR, known, &size);
    return std::make_unique<PosixBinaryFile>(fd, path, size);
}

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
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        lines.push_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

void PosixFileServices::WriteTextLines(const std::string& path,
                                       const std::vector<std::string>& lines) {
    std::string data;
    for (const std::string& line : lines) data += line + "\r\n";
    replaceWith(hostPath(path), data, -1, true);
}

void PosixFileServices::CloseAll() {
    // Every file is closed by the operation that opened it, so nothing is left open here.
}

std::size_t PosixFileServices::GetWindowsDirectoryA(std::string& buffer, std::size_t bufferChars) {
    if (windowsDirectory_.size() + 1 > bufferChars) return windowsDirectory_.size() + 1;
    buffer = windowsDirectory_;
    return windowsDirectory_.size();
}

std::int32_t PosixFileServices::FindFirstFileA(const std::string& path) {
    try {
        struct stat st {};
        const std::string host = hostPath(path);
        if (::stat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return 1;
    } catch (const FileError&) {
    }
    return -1;
}

std::vector<DriveInfo> PosixFileServices::Drives() {
    std::vector<DriveInfo> drives;
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        const std::string entry = driveEntry(letter);
        if (entry.empty()) continue;
        std::array<char, PATH_MAX> buffer{};
        const ssize_t n = ::readlink(entry.c_str(), buffer.data(), buffer.size() - 1);
        std::string target =
            n > 0 ? std::string(buffer.data(), static_cast<std::size_t>(n)) : entry;
        struct stat st {};
        const bool ready = ::stat(entry.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        drives.push_back({letter, std::move(target), ready});
    }
    return drives;
}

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
            if (entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN) continue;
            if (::stat(joinHost(host, name).c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) continue;
        }
        names.push_back(name);
    }
    ::closedir(handle);
    // A directory list box shows its subdirectories sorted, ignoring case.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
        return std::lexicographical_compare(
            a.begin(), a.end(), b.begin(), b.end(), [&](char x, char y) {
                return lower(static_cast<unsigned char>(x)) < lower(static_cast<unsigned char>(y));
            });
    });
    return names;
}

bool PosixFileServices::IsDirectory(const std::string& path) {
    try {
        struct stat st {};
        return ::stat(hostPath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    } catch (const FileError&) {
        return false;
    }
}

std::string PosixFileServices::HostFile(const std::string& path) {
    const std::string host = hostPath(path);
    statRegular(host, path);
    return host;
}

} // namespace tavirel
