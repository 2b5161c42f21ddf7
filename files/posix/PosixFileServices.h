#pragma once

#include "files/CurrentDirectories.h"
#include "files/FileServices.h"
#include "files/posix/DriveRoot.h"
#include "files/posix/DriveTable.h"
#include "files/posix/PathResolver.h"
#include "files/posix/ProgramFolder.h"
#include "files/posix/ReplaceFile.h"

#include <array>
#include <map>
#include <sys/stat.h>

namespace tavirel {

using posix::Resolved;

// File services on Linux. Drive letters come from the folder drives/ beside the program:
// each entry, named by its letter, is a symbolic link (or a directory) to the host directory
// that is the drive's root; Z: is the host root unless drives/z says otherwise. An entry whose
// target is missing is a drive that is not ready. Every file is opened, made, replaced, changed
// and removed beneath its drive's root: a link inside the drive is followed as long as it stays
// there, and one that leads out is refused (70, "the link leads outside the drive"). The one
// exception is Tavirel.ini beside the program, which the user may link to anywhere.
class PosixFileServices final : public FileServices, public FileStore {
public:
    // `programHostDir`: the program's folder as a host path (posix::programFolder: the
    // executable's, or the configuration folder of an installed program). `windowsDirectory`:
    // what GetWindowsDirectoryA reports (Windows 95 installs into C:\WINDOWS).
    explicit PosixFileServices(std::string programHostDir = posix::programFolder(),
                               std::string windowsDirectory = "C:\\WINDOWS");

    static std::string executableDirectory();

    // FileServices: every drive of the drive table is a folder of this host.
    std::string ProgramDirectory() override;
    void MakeCurrent(const std::string& dir) override;
    std::string CurrentDirectory(char drive = 0) override;
    DosPath full(const std::string& path) override;
    FileStore& storeOf(char /*letter*/) override { return *this; }
    std::vector<DriveInfo> Drives() override;
    std::size_t GetWindowsDirectoryA(std::string& buffer, std::size_t bufferChars) override;

    // FileStore
    std::vector<std::string> dir(const DosPath& pattern) override;
    std::vector<FileHead> heads(const DosPath& folder, const std::string& pattern,
                                std::size_t headBytes, const std::string& skipPrefix,
                                const HeadFilter& wanted) override;
    std::unique_ptr<BinaryFile> openForRead(const DosPath& path) override;
    std::unique_ptr<BinaryFile> openForWrite(const DosPath& path) override;
    std::string readAll(const DosPath& path) override;
    // Writes `data` as the whole file with the rules of FileCopy: a read-only target or a
    // directory is refused (75); Replace writes a new file beside the target, flushes it and
    // renames it over the target; Scratch rewrites an existing target in place. The file gets
    // the time of its writing.
    void writeFile(const DosPath& path, const std::string& data, CopyMode mode,
                   const std::optional<fat::DosTime>& written = std::nullopt) override;
    void copyWithin(const DosPath& source, const DosPath& target, CopyMode mode) override;
    void kill(const DosPath& path) override;
    unsigned getAttr(const DosPath& path) override;
    void setAttrNormal(const DosPath& path) override;
    bool exists(const DosPath& path) override;
    bool isDirectory(const DosPath& path) override;
    std::vector<std::string> subDirectories(const DosPath& folder) override;
    // The host path that a DOS path names; it always lies inside the host root of its drive.
    std::string hostPathOf(const DosPath& path) override;

    // The host directory that is the root of `letter`; fails with 68 (no such drive) or 71.
    std::string driveRoot(char letter) const;
    // Makes `letter` the host folder `hostDir` for this run, before any drives/ entry.
    void mapDrive(char letter, std::string hostDir) { drives_.map(letter, std::move(hostDir)); }

private:
    // A DOS path resolved, with the root it is opened beneath and its path below that root.
    struct Located {
        Resolved file;
        posix::DriveRoot root;
        std::string rel;
    };
    // `settings`: the path may be the settings file beside the program, whose contents are
    // read and written wherever its link leads.
    Located locate(const DosPath& path, bool settings = false);
    int openFile(const Located& at, int flags, const std::string& dos, struct stat& st);
    void replace(const Located& at, const posix::NewContent& content, CopyMode mode,
                 const std::string& dos);

    std::string programHostDir_;
    posix::DriveTable drives_;
    posix::PathResolver resolver_;
    std::string windowsDirectory_;
    CurrentDirectories current_;
};

} // namespace tavirel
