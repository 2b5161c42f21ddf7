#pragma once

#include "core/CurrentDirectories.h"
#include "core/DosPath.h"
#include "core/FileServices.h"
#include "core/image/ImageDrive.h"
#include "core/posix/PosixFileServices.h"

#include <map>
#include <memory>
#include <string>
#include <sys/types.h>

namespace tavirel {

// The file services the program uses: each drive goes to its own backend. A drive whose
// drives/ entry is a folder (or a link to one) is served by the host file services; one whose
// entry is a link to a regular file is a disk image, served through mtools. The router keeps
// the current drive and each drive's current directory itself and hands every backend full
// paths, so the window never knows which kind of drive it is on. A copy between two backends
// reads from the one and writes to the other.
class DriveRouter final : public FileServices {
public:
    explicit DriveRouter(PosixFileServices& host,
                         std::string programHostDir = posix::programFolder());

    // Maps `letter` to a host folder or a disk image for this run, before any drives/ entry.
    // A path that is neither, or an image that cannot be used, throws with a clear message.
    void mapDrive(char letter, const std::string& hostPath);

    std::string ProgramDirectory() override;
    void MakeCurrent(const std::string& dir) override;
    std::string CurrentDirectory(char drive = 0) override;
    std::vector<std::string> Dir(const std::string& pattern) override;
    std::vector<FileHead> ListHeads(const std::string& dir, const std::string& pattern,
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
    void WriteWholeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) override;
    void CloseAll() override;
    std::size_t GetWindowsDirectoryA(std::string& buffer, std::size_t bufferChars) override;
    std::int32_t FindFirstFileA(const std::string& path) override;
    std::vector<DriveInfo> Drives() override;
    std::vector<std::string> SubDirectories(const std::string& dir) override;
    bool IsDirectory(const std::string& path) override;
    std::string FullPath(const std::string& path) override;
    bool isDiskImage(char drive) override;

    // The image drive that serves `letter`, or null for a host folder drive.
    ImageDrive* imageDrive(char letter);
    // Why each drive whose drives/ entry is a disk image cannot be used ("D: ..."); the window
    // shows such a drive as not ready.
    std::vector<std::string> unusableImages();

private:
    DosPath full(const std::string& text) const;
    std::string readWhole(const DosPath& path);

    PosixFileServices& host_;
    std::string drivesDir_;
    CurrentDirectories current_;
    std::map<char, std::string> mappedImages_; // --drive letters that are images
    std::map<char, bool> mappedFolders_;       // --drive letters that are folders
    std::map<char, std::unique_ptr<ImageDrive>> images_;
    std::map<char, std::pair<dev_t, ino_t>> seenImages_; // which file each drives/ image is
};

} // namespace tavirel
