#pragma once

#include "files/posix/DriveTable.h"

#include <array>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace tavirel {
struct DosPath;
}

namespace tavirel::posix {

// A DOS path as a host path; `st` is the final component's status when `known` (it is then no
// link). `root` is the drive's entry and `rel` the same path below it, "/" between names: what
// the file is opened by, beneath the drive's root.
struct Resolved {
    std::string host;
    bool known = false;
    struct stat st {};
    std::string root;
    std::string rel;
    // The status of `root` where the resolution looked at it (a folder resolved lately).
    bool rootSeen = false;
    struct stat rootSt {};
};

// Turns parsed DOS paths into host paths on the drive table. Each component is the host's
// name as it stands, else the one entry that matches it ignoring case, as FAT matches names;
// a name that is not there yet is taken as given. The folders resolved lately are kept, so
// that a listing, or a frame build going back and forth between two folders, walks no path
// twice; a drive whose entry now leads elsewhere, or nowhere, is seen at the next call.
class PathResolver {
public:
    explicit PathResolver(const DriveTable& drives) : drives_(drives) {}
    Resolved resolve(const DosPath& path);

private:
    struct CachedDir {
        char drive = 0;
        std::vector<std::string> components;
        std::string host;  // its real path
        std::string rel;   // its names below the drive's root, as resolved
        std::string entry; // the drive's entry in drives/
        dev_t rootDev = 0;
        ino_t rootIno = 0;
        unsigned long lastUse = 0;
    };
    bool driveStillAt(const CachedDir& dir, struct stat& st) const;
    const CachedDir* cachedDir(const DosPath& path, std::size_t parents, struct stat& root);
    void rememberDir(const DosPath& path, std::size_t parents, const std::string& parentHost,
                     const std::string& parentRel);

    const DriveTable& drives_;
    std::array<CachedDir, 4> dirCache_{};
    unsigned long useClock_ = 0;
};

} // namespace tavirel::posix
