#include "core/posix/ReplaceFile.h"

#include "core/FileError.h"
#include "core/posix/Descriptors.h"

#include <array>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace tavirel::posix {

namespace {

// A link is followed to the file it names, so that replacing the file leaves the link a link.
std::string followLinks(std::string host, const std::string& dos) {
    for (int hops = 0; hops < 40; ++hops) {
        std::array<char, PATH_MAX> buffer{};
        const ssize_t n = ::readlink(host.c_str(), buffer.data(), buffer.size() - 1);
        if (n < 0) return host; // not a link, or not there yet: the name itself
        const std::string target(buffer.data(), static_cast<std::size_t>(n));
        host = target.front() == '/' ? target : joinHost(parentOf(host), target);
    }
    throw FileError(ErrCode::PathNotFound, dos);
}

void copyExtendedAttributes(const std::string& from, int to) {
    const ssize_t length = ::listxattr(from.c_str(), nullptr, 0);
    if (length <= 0) return;
    std::string names(static_cast<std::size_t>(length), '\0');
    const ssize_t got = ::listxattr(from.c_str(), names.data(), names.size());
    if (got <= 0) return;
    names.resize(static_cast<std::size_t>(got));
    for (std::size_t at = 0; at < names.size();) {
        const std::string name = names.c_str() + at;
        at += name.size() + 1;
        const ssize_t size = ::getxattr(from.c_str(), name.c_str(), nullptr, 0);
        if (size < 0) continue;
        std::string value(static_cast<std::size_t>(size), '\0');
        const ssize_t read = ::getxattr(from.c_str(), name.c_str(), value.data(), value.size());
        // An attribute this user may not set (a security label, say) is left to the system.
        if (read >= 0)
            ::fsetxattr(to, name.c_str(), value.data(), static_cast<std::size_t>(read), 0);
    }
}

// The new file takes over the old one's owner, mode and extended attributes.
void keepWhatTheUserSet(int out, const std::string& old, const struct stat& st,
                        const std::string& dos) {
    // Owner first: a change of owner clears set-id bits, which the mode then brings back. A
    // user who may not give the file away keeps it as his own.
    if (::fchown(out, st.st_uid, st.st_gid) != 0 && errno != EPERM) throwErrno(dos);
    if (::fchmod(out, st.st_mode & 07777) != 0) throwErrno(dos);
    copyExtendedAttributes(old, out);
}

// Writes the file where it is, keeping the old content to put back should the write fail.
void rewriteInPlace(const std::string& host, const std::string& data, bool durable,
                    const std::string& dos) {
    Fd fd(openRegular(host, dos, O_RDWR));
    const std::string old = readAll(fd.get(), dos);
    try {
        writeAllAt(fd.get(), data, 0, dos);
        if (::ftruncate(fd.get(), static_cast<off_t>(data.size())) != 0) throwErrno(dos);
        if (durable && ::fsync(fd.get()) != 0) throwErrno(dos);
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

void moveOver(const std::string& temp, const std::string& host, IfPresent ifPresent,
              const std::string& dos) {
    if (ifPresent == IfPresent::Replace) {
        if (::rename(temp.c_str(), host.c_str()) != 0) throwErrno(dos);
        return;
    }
    if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, host.c_str(), RENAME_NOREPLACE) == 0) return;
    // File systems without the flag: a hard link also refuses a name that is taken.
    if (errno != EINVAL && errno != ENOSYS) throwErrno(dos);
    if (::link(temp.c_str(), host.c_str()) != 0) throwErrno(dos);
    ::unlink(temp.c_str());
}

} // namespace

void replaceFile(const std::string& target, const NewContent& content, bool durable,
                 IfPresent ifPresent, const std::string& dos) {
    const std::string host = followLinks(target, dos);
    struct stat st {};
    const bool exists = ::stat(host.c_str(), &st) == 0;
    if (exists) {
        // Windows refuses to replace a read-only file or a directory; so do we, also as root.
        if (!S_ISREG(st.st_mode) || !(st.st_mode & S_IWUSR))
            throw FileError(ErrCode::PathFileAccess, dos);
        if (ifPresent == IfPresent::Keep) throw FileError(ErrCode::FileExists, dos);
    } else if (errno != ENOENT) {
        throwErrno(dos);
    }
    std::string temp = joinHost(parentOf(host), ".~tavirel-XXXXXX");
    Fd out(::mkstemp(temp.data()));
    if (out.get() < 0) {
        const int err = errno;
        if (err == ENOENT) throw FileError(ErrCode::PathNotFound, dos);
        if (exists && (err == EACCES || err == EPERM))
            return rewriteInPlace(host, content.bytes ? *content.bytes : readAll(content.fd, dos),
                                  durable, dos);
        throw FileError(codeFromErrno(err), dos);
    }
    try {
        if (exists) {
            keepWhatTheUserSet(out.get(), host, st, dos);
        } else {
            static const mode_t mask = currentUmask();
            if (::fchmod(out.get(), 0666 & ~mask) != 0) throwErrno(dos);
        }
        if (content.bytes)
            writeAll(out.get(), content.bytes->data(), content.bytes->size(), dos);
        else
            copyDescriptor(content.fd, out.get(), dos);
        if (durable && ::fsync(out.get()) != 0) throwErrno(dos);
        if (::close(out.release()) != 0) throwErrno(dos);
        moveOver(temp, host, ifPresent, dos);
    } catch (...) {
        ::unlink(temp.c_str());
        throw;
    }
}

} // namespace tavirel::posix
