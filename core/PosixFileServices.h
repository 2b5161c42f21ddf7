#pragma once

#include "core/FileServices.h"

#include <array>
#include <map>
#include <sys/stat.h>

namespace tavirel {

struct DosPath;

// File services on Linux. Drive letters come from the folder drives/ beside the program:
// each entry, named by its letter, is a symbolic link (or a directory) to the host directory
// that is the drive's root; Z: is the host root unless drives/z says otherwise. An entry whose
// target is missing is a drive that is not ready.
class PosixFileServices final : public FileServices {
public:
    // `programHostDir`: the executable's directory as a host path. `windowsDirectory`: what
    // GetWindowsDirectoryA reports (Windows 95 installs into C:\WINDOWS).
    explicit PosixFileServices(std::string programHostDir = executableDirectory(),
                               std::string windowsDirectory = "C:\\WINDOWS");

    static std::string executableDirectory();

    std::string ProgramDirectory() override;
    void MakeCurrent(const std::string& dir) override;
    std::string CurrentDirectory(char drive = 0) override;
    std::vector<std::string> Dir(const std::string& pattern) override;
    std::vector<FileHead> ListHeads(const std::string& dir, const std::string& pattern,
                                    std::size_t headBytes, const std::string& skipPrefix) override;
    void FileCopy(const std::string& source, const std::string& target,
                  CopyMode mode = CopyMode::Replace) override;
    void Kill(const std::string& path) override;
    unsigned GetAttr(const std::string& path) override;
    void SetAttrNormal(const std::string& path) override;
    std::unique_ptr<BinaryFile> OpenForRead(const std::string& path) override;
    std::unique_ptr<BinaryFile> OpenForWrite(const std::string& path) override;
    std::vector<std::string> ReadTextLines(const std::string& path) override;
    void WriteTextLines(const std::string& path, const std::vector<std::string>& lines) override;
    void CloseAll() override;
    std::size_t GetWindowsDirectoryA(std::string& buffer, std::size_t bufferChars) override;
    std::int32_t FindFirstFileA(const std::string& path) override;
    std::vector<DriveInfo> Drives() override;
    std::vector<std::string> SubDirectories(const std::string& dir) override;
    bool IsDirectory(const std::string& path) override;
    std::string HostFile(const std::string& path) override;

    // The host path that a DOS text names; it always lies inside the host root of its drive.
    std::string hostPath(const std::string& dosPath);
    // The host directory that is the root of `letter`; fails with 68 (no such drive) or 71.
    std::string driveRoot(char letter) const;

private:
    // A resolved path; `st` is the final component's status when `known`.
    struct Resolved {
        std::string host;
        bool known = false;
        struct stat st {};
    };
    Resolved resolve(const std::string& dosPath);
    void overwriteInPlace(const Resolved& to, int sourceFd, const std::string& dos);
    std::string driveEntry(char letter) const;
    std::vector<std::string> currentComponents(char drive) const;

    std::string programHostDir_;
    std::string drivesDir_;
    std::string windowsDirectory_;
    char currentDrive_ = 'Z';
    std::map<char, std::vector<std::string>> currentDirs_;
    // Directories resolved lately, with the drive root they were found under.
    struct CachedDir {
        char drive = 0;
        std::vector<std::string> components;
        std::string host;  // its real path
        std::string entry; // the drive's entry in drives/
        dev_t rootDev = 0;
        ino_t rootIno = 0;
        unsigned long lastUse = 0;
    };
    bool driveStillAt(const CachedDir& dir) const;
    const CachedDir* cachedDir(const DosPath& path, std::size_t parents);
    void rememberDir(const DosPath& path, std::size_t parents, const std::string& parentHost);
    std::array<CachedDir, 4> dirCache_{};
    unsigned long useClock_ = 0;
};

} // namespace tavirel
