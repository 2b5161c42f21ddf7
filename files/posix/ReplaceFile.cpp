#include "files/posix/ReplaceFile.h"

#include "files/FileError.h"
#include "files/posix/Descriptors.h"
#include "files/posix/DriveRoot.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace tavirel::posix {

namespace {

std::atomic<unsigned long> flushes{0};

// The new content reaches the disk before its name does, so that a power cut leaves the old
// file or the new one, never an empty one.
void flushToDisk(int fd, const std::string& dos) {
    if (::fsync(fd) != 0) throwErrno(dos);
    ++flushes;
}

void copyExtendedAttributes(int from, int to) {
    const std::string old = fdPath(from);
    const ssize_t length = ::listxattr(old.c_str(), nullptr, 0);
    if (length <= 0) return;
    std::string names(static_cast<std::size_t>(length), '\0');
    const ssize_t got = ::listxattr(old.c_str(), names.data(), names.size());
    if (got <= 0) return;
    names.resize(static_cast<std::size_t>(got));
    for (std::size_t at = 0; at < names.size();) {
        const std::string name = names.c_str() + at;
        at += name.size() + 1;
        const ssize_t size = ::getxattr(old.c_str(), name.c_str(), nullptr, 0);
        if (size < 0) continue;
        std::string value(static_cast<std::size_t>(size), '\0');
        const ssize_t read = ::getxattr(old.c_str(), name.c_str(), value.data(), value.size());
        // An attribute this user may not set (a security label, say) is left to the system.
        if (read >= 0)
            ::fsetxattr(to, name.c_str(), value.data(), static_cast<std::size_t>(read), 0);
    }
}

// The new file takes over the old one's owner, mode and extended attributes.
void keepWhatTheUserSet(int out, int old, const struct stat& st, const std::string& dos) {
    // Owner first: a change of owner clears set-id bits, which the mode then brings back. A
    // user who may not give the file away keeps it as his own.
    if (::fchown(out, st.st_uid, st.st_gid) != 0 && errno != EPERM) throwErrno(dos);
    if (::fchmod(out, st.st_mode & 07777) != 0) throwErrno(dos);
    copyExtendedAttributes(old, out);
}

// Writes the file where it is, keeping the old content to put back should the write fail.
void rewriteInPlace(const Place& at, const std::string& data, bool durable,
                    const std::string& dos) {
    Fd fd(::openat(at.dir.get(), at.name.c_str(),
                   O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0) throwErrno(dos);
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) throwErrno(dos);
    if (!S_ISREG(st.st_mode)) throw FileError(ErrCode::PathFileAccess, dos);
    const std::string old = readAll(fd.get(), dos);
    try {
        writeAllAt(fd.get(), data, 0, dos);
        if (::ftruncate(fd.get(), static_cast<off_t>(data.size())) != 0) throwErrno(dos);
        if (durable) flushToDisk(fd.get(), dos);
    } catch (...) {
        try {
            writeAllAt(fd.get(), old, 0, dos);
            if (::ftruncate(fd.get(), static_cast<off_t>(old.size())) != 0) {
            }
        } catch (const FileError&) {
        }
        throw;
    }
}

// A new file of a name no one else uses, in the folder of `at`, and that name.
Fd temporaryBeside(const Place& at, std::string& name) {
    thread_local std::mt19937_64 random{std::random_device{}()};
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::array<char, 32> text{};
        std::snprintf(text.data(), text.size(), ".~tavirel-%06llx",
                      static_cast<unsigned long long>(random() & 0xffffffu));
        name = text.data();
        Fd fd(::openat(at.dir.get(), name.c_str(),
                       O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (fd.get() >= 0 || errno != EEXIST) return fd;
    }
    return Fd();
}

void moveOver(const Place& at, const std::string& temp, IfPresent ifPresent,
              const std::string& dos) {
    const int dir = at.dir.get();
    if (ifPresent == IfPresent::Replace) {
        if (::renameat(dir, temp.c_str(), dir, at.name.c_str()) != 0) throwErrno(dos);
        return;
    }
    if (::renameat2(dir, temp.c_str(), dir, at.name.c_str(), RENAME_NOREPLACE) == 0) return;
    // File systems without the flag: a hard link also refuses a name that is taken.
    if (errno != EINVAL && errno != ENOSYS) throwErrno(dos);
    if (::linkat(dir, temp.c_str(), dir, at.name.c_str(), 0) != 0) throwErrno(dos);
    ::unlinkat(dir, temp.c_str(), 0);
}

} // namespace

void replaceFile(const DriveRoot& root, const std::string& rel, const NewContent& content,
                 bool durable, IfPresent ifPresent, const std::string& dos) {
    // A link is followed to the file it names, so that replacing the file leaves the link a
    // link; every name on the way, the link's among them, stays beneath the root.
    const Place at = root.place(rel, true, dos);
    const Fd old(::openat(at.dir.get(), at.name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    struct stat st {};
    const bool exists = old.get() >= 0;
    if (exists) {
        if (::fstat(old.get(), &st) != 0) throwErrno(dos);
        // Windows refuses to replace a read-only file or a directory; so do we, also as root.
        if (!S_ISREG(st.st_mode) || !(st.st_mode & S_IWUSR))
            throw FileError(ErrCode::PathFileAccess, dos);
        if (ifPresent == IfPresent::Keep) throw FileError(ErrCode::FileExists, dos);
    } else if (errno != ENOENT) {
        throwErrno(dos);
    }
    std::string temp;
    Fd out = temporaryBeside(at, temp);
    if (out.get() < 0) {
        const int err = errno;
        if (err == ENOENT) throw FileError(ErrCode::PathNotFound, dos);
        if (exists && (err == EACCES || err == EPERM))
            return rewriteInPlace(at, content.bytes ? *content.bytes : readAll(content.fd, dos),
                                  durable, dos);
        throw FileError(codeFromErrno(err), dos);
    }
    try {
        if (exists) {
            keepWhatTheUserSet(out.get(), old.get(), st, dos);
        } else {
            static const mode_t mask = currentUmask();
            if (::fchmod(out.get(), 0666 & ~mask) != 0) throwErrno(dos);
        }
        if (content.bytes)
            writeAll(out.get(), content.bytes->data(), content.bytes->size(), dos);
        else
            copyDescriptor(content.fd, out.get(), dos);
        if (durable) flushToDisk(out.get(), dos);
        if (::close(out.release()) != 0) throwErrno(dos);
        moveOver(at, temp, ifPresent, dos);
    } catch (...) {
        ::unlinkat(at.dir.get(), temp.c_str(), 0);
        throw;
    }
}

unsigned long flushesBeforeReplace() {
    return flushes;
}

} // namespace tavirel::posix
