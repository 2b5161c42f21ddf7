#pragma once

#include "files/CurrentDirectories.h"
#include "files/DosPath.h"
#include "files/FileServices.h"
#include "files/SystemFileServices.h"
#include "files/image/ImageDrive.h"
#include "files/image/ImageHost.h"

#include <map>
#include <memory>
#include <string>

namespace tavirel {

// The program's own folder as a host path, where the drives/ table lies on Linux.
std::string defaultProgramFolder();

// The file services the program uses: each drive goes to its own backend. A drive of the host
// (a folder on Linux, the system's own drive on Windows) is served by the host's file
// services; a drive that is a disk image (a drives/ entry that is a link to a regular file, or
// one given with mapDrive) by our FAT engine. The router keeps the current drive and each
// drive's current directory itself and hands every backend full paths, so the window never
// knows which kind of drive it is on. A copy between two backends reads from the one and
// writes to the other.
//
// A change (beginChange to endChange, ChangeScope) locks each image at its first use in it and
// keeps the lock until the outermost change ends; an operation outside any change is a change
// of its own. A command holds its images (HeldImages) so that each is opened and locked once.
// One image file is never two drives: the same path, a link or a hard link to it (the same
// device and inode, or file ID on Windows) is refused for the second drive.
class DriveRouter final : public FileServices {
public:
    // Over any host file services, with what `images` says of the host's image files.
    DriveRouter(FileServices& host, ImageHost& images);
    // Over the system's own file services; `programHostDir` holds the drives/ table on Linux
    // (the program's folder: posix::programFolder).
    explicit DriveRouter(SystemFileServices& host,
                         std::string programHostDir = defaultProgramFolder());
    ~DriveRouter() override;

    // Maps `letter` to a host folder or a disk image for this run, before any drives/ entry.
    // A path that is neither, or an image that cannot be used, throws with a clear message; so
    // does the letter of the program's own folder, where Tavirel.ini lies.
    void mapDrive(char letter, const std::string& hostPath);
    // Whether mapDrive takes a folder: on Linux; on Windows only a disk image.
    bool mapsFolders() const { return imageHost_.mapsFolders(); }

    // For a command: every disk image is opened and locked once, at its first use, and kept
    // until the scope ends (a change inside takes its lock for writing and keeps it). Another
    // program's lock is waited for once, at most a second in all.
    class HeldImages {
    public:
        explicit HeldImages(DriveRouter& router);
        ~HeldImages();
        HeldImages(const HeldImages&) = delete;
        HeldImages& operator=(const HeldImages&) = delete;

    private:
        DriveRouter& router_;
    };
    // The clock that waits for another program's lock go by (a test's fake one).
    void setLockClock(LockClock& clock) { uses_.clock = &clock; }

    std::string ProgramDirectory() override;
    void MakeCurrent(const std::string& dir) override;
    std::string CurrentDirectory(char drive = 0) override;
    // The router keeps the current drive and directories, so it completes every path itself.
    DosPath full(const std::string& path) override;
    // The drive's image where it is one, else the host's store: chosen here, once a call.
    FileStore& storeOf(char letter) override;
    void CloseAll() override;
    std::size_t GetWindowsDirectoryA(std::string& buffer, std::size_t bufferChars) override;
    std::vector<DriveInfo> Drives() override;
    void beginChange() override;
    void endChange() override;
    bool isDiskImage(char drive) override;

    // The image drive that serves `letter`, or null for a host drive.
    ImageDrive* imageDrive(char letter);
    // Why each drive whose drives/ entry is a disk image cannot be used ("D: ..."); the window
    // shows such a drive as not ready.
    // The causes are given in the language `translate` gives them in (as written: Japanese).
    std::vector<std::string>
    unusableImages(const std::function<std::string(const char*)>& translate = {});

private:
    std::unique_ptr<ImageDrive> makeDrive(const std::string& image, char letter);
    void beginScope();
    void endScope();

    std::unique_ptr<ImageHost> ownImageHost_;
    FileServices& host_;
    ImageHost& imageHost_;
    CurrentDirectories current_;
    ImageUses uses_;
    std::map<char, std::string> mappedImages_; // letters mapped to images for this run
    std::map<char, bool> mappedFolders_;       // letters mapped to folders for this run
    std::map<char, std::unique_ptr<ImageDrive>> images_;
    std::map<char, std::pair<std::uint64_t, std::uint64_t>> seenImages_; // which file each
                                                                         // drives/ image is
};

} // namespace tavirel
