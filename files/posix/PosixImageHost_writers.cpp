#include "files/posix/PosixImageHost_writers.h"

#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace tavirel {

namespace {

// Whether the descriptor that /proc/PID/fdinfo/N tells of was opened for writing.
bool openForWriting(const std::string& fdinfo) {
    std::ifstream in(fdinfo);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("flags:", 0) != 0) continue;
        const unsigned long flags = std::strtoul(line.c_str() + 6, nullptr, 8);
        return (flags & O_ACCMODE) != O_RDONLY;
    }
    return false;
}

// The program's name as the user knows it: its command name, or the name it was started by
// where the command name is that name cut short ("qemu-system-i38").
std::string programOf(const std::string& process) {
    std::string comm;
    std::getline(std::ifstream(process + "/comm"), comm);
    std::string first;
    std::getline(std::ifstream(process + "/cmdline"), first, '\0');
    const std::string started = first.substr(first.rfind('/') + 1);
    if (!comm.empty() && started.size() > comm.size() && started.rfind(comm, 0) == 0)
        return started;
    return comm.empty() ? started : comm;
}

} // namespace

std::optional<ImageFile::Writer> writerOf(dev_t device, ino_t inode) {
    DIR* proc = ::opendir("/proc");
    if (!proc) return std::nullopt;
    const long self = static_cast<long>(::getpid());
    std::optional<ImageFile::Writer> found;
    while (!found) {
        const dirent* entry = ::readdir(proc);
        if (!entry) break;
        char* end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        if (end == entry->d_name || *end != '\0' || pid == self) continue;
        const std::string process = std::string("/proc/") + entry->d_name;
        // Only the processes whose open files the user may read: the others fail here.
        const int fdDir = ::open((process + "/fd").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fdDir < 0) continue;
        DIR* fds = ::fdopendir(fdDir);
        if (!fds) {
            ::close(fdDir);
            continue;
        }
        while (const dirent* fd = ::readdir(fds)) {
            if (fd->d_name[0] == '.') continue;
            struct stat st {};
            if (::fstatat(fdDir, fd->d_name, &st, 0) != 0) continue;
            if (st.st_dev != device || st.st_ino != inode) continue;
            if (!openForWriting(process + "/fdinfo/" + fd->d_name)) continue;
            found = ImageFile::Writer{programOf(process), pid};
            break;
        }
        ::closedir(fds);
    }
    ::closedir(proc);
    return found;
}

} // namespace tavirel
