/*
 * Stores a string as a whole host file, either by truncating and rewriting an existing regular
 * file or by handing the work to replaceFile.
 */
#include "core/posix/HostWrite.h"

#include "core/FileError.h"
#include "core/posix/Descriptors.h"
#include "core/posix/ReplaceFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavirel {

void writeHostFile(const std::string& host, const std::string& data, CopyMode mode,
                   const std::string& dos) {
    struct stat st {};
    if (mode == CopyMode::Scratch && ::stat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        // The program's own scratch files are rewritten where they are.
        if (!(st.st_mode & S_IWUSR)) throw FileError(ErrCode::PathFileAccess, dos);
        // stat above followed links but O_NOFOLLOW does not, so a link as the last name fails here
        // instead of having its target truncated.
        posix::Fd fd(
            ::open(host.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        if (fd.get() < 0) throwErrno(dos);
        posix::writeAll(fd.get(), data.data(), data.size(), dos);
        // Some write errors are only reported by close, so its result is checked; release keeps fd
        // from closing the descriptor a second time.
        if (::close(fd.release()) != 0) throwErrno(dos);
        return;
    }
    posix::replaceFile(
        host, posix::NewContent{&data, -1}, mode != CopyMode::Scratch,
        mode == CopyMode::NoReplace ? posix::IfPresent::Keep : posix::IfPresent::Replace, dos);
}

} // namespace tavirel
