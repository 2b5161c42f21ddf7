#pragma once

#include "files/FileError.h"
#include "files/Wording.h"
#include "files/posix/Descriptors.h"

#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>

namespace tavirel::posix {

// The cause of the refusal of a name on a drive whose link leads out of the drive's folder
// (70): nothing outside the drive is read or changed through it.
inline constexpr const char* kOutsideTheDrive =
    TAVIREL_TEXT("core", "%1: リンクの先がドライブの外にあります。");

// The folder that holds a name, open, and the name in it.
struct Place {
    Fd dir;
    std::string name;
};

// The root folder of a drive, through which every name on the drive is opened. Paths below it
// are host names joined by "/" ("WINDOWS/LOGOW.SYS"; "" is the root itself). A link is followed
// as long as it stays beneath the root, as Windows follows a junction; one that leads out is
// refused (70, kOutsideTheDrive). Linux's openat2 with RESOLVE_BENEATH does this in one call where
// the kernel has it; elsewhere, and for a link to an absolute path (which RESOLVE_BENEATH refuses
// even when it stays inside), each name on the way is opened on its own and each link checked.
class DriveRoot {
public:
    // `host`: the drive's entry (drives/c, or a --drive folder); the entry itself is followed,
    // for the drive table is the user's own. `drive` ("C:\") names the drive in a failure: a
    // missing folder is a drive that is not ready (71). A root that is the host's "/" holds
    // every host file, so nothing on it is refused. `seen`: the entry's status, where the caller
    // has just looked at it; a root it shows not to be "/" is taken as bounded without a look.
    DriveRoot(const std::string& host, const std::string& drive, const struct stat* seen = nullptr);
    // Host paths as they stand, links followed wherever they lead: for the one file the user
    // may keep anywhere, Tavirel.ini beside the program.
    static DriveRoot anywhere();

    // Opens `rel` with open(2)'s `flags` (O_NOFOLLOW and O_CREAT as there); `dos` names the file
    // in a failure.
    int open(const std::string& rel, int flags, const std::string& dos, mode_t mode = 0) const;
    // Opens a regular file and gives its status in `st`. Anything else is refused (75) before it
    // is opened, for a device could act on being opened, and so is a read-only file opened for
    // writing, as Windows refuses it also to an administrator. `known`: the name's own status
    // where it is known to be no link; one open then does.
    int openRegular(const std::string& rel, int flags, const std::string& dos, struct stat& st,
                    const struct stat* known = nullptr) const;
    // Fails as open would on the way to `rel` (70 where that leads out), without
    // opening the name itself: a refusal that a look elsewhere found is given only once the
    // name is known to be on the drive.
    void reach(const std::string& rel, const std::string& dos) const;
    // The folder that holds `rel`, and its name there. With `followLink` a link in that place
    // is followed, beneath the root, to the name it stands for, which may not exist yet.
    Place place(const std::string& rel, bool followLink, const std::string& dos) const;

    // For tests: every open takes the checked walk, as on a kernel without openat2.
    static void walkOnly(bool on);

private:
    DriveRoot(int fd, bool bounded) : fd_(fd), bounded_(bounded) {}
    int walk(const std::string& rel, int flags, mode_t mode, const std::string& dos) const;
    // The part of the absolute host path `target` below the root, if it lies there.
    std::optional<std::string> below(const std::string& target) const;

    Fd fd_;
    bool bounded_;
    mutable std::string real_; // the root's real path, found when a link needs it
};

// "/proc/self/fd/N": a name for the file that `fd` holds, for the calls that take only a name
// (chmod, the extended attributes), which reaches that file and resolves nothing again.
std::string fdPath(int fd);

// "a/b" from "a" and "b"; either may be empty.
std::string joinRel(const std::string& dir, const std::string& name);

} // namespace tavirel::posix
