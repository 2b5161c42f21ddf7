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
class PosixFileServices final : public FileServices {
public:
    // `programHostDir`: the program's folder as a host path (posix::programFolder: the
    // executable's, or the configuration folder of an installed program). `windowsDirectory`:
    // what GetWindowsDirectoryA reports (Windows 95 installs into C:\WINDOWS).
    explicit PosixFileServices(std::string programHostDir = posix::programFolder(),
                               std::string windowsDirectory = "C:\\WINDOWS");

    static std::string executableDirectory();

    std::string ProgramDirectory() override;
    void MakeCurrent(const std::string& dir) override;
    std::string CurrentDirectory(char drive = 0) override;
    std::vector<std::string> Dir(const std::string& pattern) override;
    std::vector<FileHead> listHeads(const std::string& dir, const std::string& pattern,
                                    std::size_t headBytes, const std::string& skipPrefix,
                                    const HeadFilter& wanted = {}) override;
    void FileCopy(const std::string& source, const std::string& target,
                  CopyMode mode = CopyMode::Replace) override;
    void Kill(const std::string& path) override;
    unsigned GetAttr(const std::string& path) override;
    void SetAttrNormal(const std::string& path) override;
    std::unique_ptr<BinaryFile> OpenForRead(const std::string& path) override;
    std::unique_ptr<BinaryFile> OpenForWrite(const std::string& path) override;
    std::vector<std::string> ReadTextLines(const std::string& path) override;
    void WriteTextLines(const std::string& path, const std::vector<std::string>& lines) override;
    void writeWholeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) override;
    void CloseAll() override;
    std::size_t GetWindowsDirectoryA(std::string& buffer, std::size_t bufferChars) override;
    std::int32_t FindFirstFileA(const std::string& path) override;
    std::vector<DriveInfo> Drives() override;
    std::vector<std::string> SubDirectories(const std::string& dir) override;
    bool IsDirectory(const std::string& path) override;
    std::string FullPath(const std::string& path) override;

    // The host path that a DOS text names; it always lies inside the host root of its drive.
    std::string hostPath(const std::string& dosPath) override;
    // Writes `data` as the whole file `dosPath` with the rules of FileCopy: a read-only target or
    // a directory is refused (75); Replace writes a new file beside the target, flushes it and
    // renames it over the target; Scratch rewrites an existing target in place. For bytes that
    // come from another drive's backend (a logo in a disk image copied beside the program).
    void writeFile(const std::string& dosPath, const std::string& data, CopyMode mode);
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
    Resolved resolve(const std::string& dosPath);
    // `settings`: the path may be the settings file beside the program, opened wherever its
    // link leads.
    Located locate(const std::string& dosPath, bool settings = false);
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
