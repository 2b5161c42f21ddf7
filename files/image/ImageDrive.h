#pragma once

#include "files/DosPath.h"
#include "files/FileServices.h"
#include "files/fat/FatVolume.h"
#include "files/image/ImageDriveClock.h"
#include "files/image/ImageHost.h"
#include "files/image/ImageProbe.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tavirel {

// One drive that is a FAT volume inside a disk image, served by our own FAT engine. Paths are
// parsed DOS paths on this drive. The rules Windows keeps about attributes are kept here:
// read-only files are not replaced (75), hidden and system ones are not listed, replaced or
// deleted.
//
// Every use of the image holds a lock on it: inside a change (the router's beginChange and
// endChange) an exclusive one, taken at the first use and kept until the change ends; inside a
// command's hold of its images (DriveRouter::HeldImages) the lock of its first use, kept (and
// made exclusive by a change) until the hold ends, so that a command opens and locks the image
// once; outside both a shared one for a read and an exclusive one for a write, for that one
// use. A lock another program holds is waited for, at most a second in all for a change or a
// command, then refuses the use (70: the disk is in use by another program). Before a change
// writes, and again before its switch, another process that has the image open for writing
// refuses it too, naming that program.
//
// What was read (the folders, the FAT) is kept from one use to the next and dropped when the
// image's size or modification time has changed, or when it was written so recently that its
// time cannot tell a later write from this one.
class ImageDrive final : public FileStore {
public:
    // `uses`: what the router's image drives share (how deep it is in changes and holds). The
    // image is probed at once; one that cannot be used throws a FileError whose cause says why.
    ImageDrive(std::string imageHost, ImageHost& host, ImageUses& uses);
    ~ImageDrive() override;
    ImageDrive(const ImageDrive&) = delete;
    ImageDrive& operator=(const ImageDrive&) = delete;

    const std::string& imageHost() const { return imageHost_; }
    const ImageVolume& volume() const { return where_; }
    // How often the volume was read afresh, and how many folders were read, so far.
    int volumeLoads() const { return volumeLoads_; }
    int folderReads() const;
    // Which file the image is (device and file number, or volume and file ID on Windows): two
    // drives are never the same image.
    std::pair<std::uint64_t, std::uint64_t> identity() const { return identity_; }
    // How many bytes of the FAT are held in memory now.
    std::size_t fatBytesHeld() const;

    // FileStore
    std::vector<std::string> dir(const DosPath& pattern) override;
    // The folder is read once and every head straight from its clusters, in one use.
    std::vector<FileHead> heads(const DosPath& dir, const std::string& pattern,
                                std::size_t headBytes, const std::string& skipPrefix,
                                const HeadFilter& wanted) override;
    std::string readAll(const DosPath& path) override;
    std::unique_ptr<BinaryFile> openForRead(const DosPath& path) override;
    std::unique_ptr<BinaryFile> openForWrite(const DosPath& path) override;
    // Replaces or creates the file whole (replace); NoReplace keeps a file that is there (58).
    void writeFile(const DosPath& path, const std::string& data, CopyMode mode,
                   const std::optional<fat::DosTime>& written = std::nullopt) override;
    // The file's last write time, for a copy to keep.
    std::optional<fat::DosTime> writeTime(const DosPath& path) override;
    // A copy inside the image is one use of it: nothing comes between the read and the write.
    void copyWithin(const DosPath& source, const DosPath& target, CopyMode mode) override;
    void kill(const DosPath& path) override;
    unsigned getAttr(const DosPath& path) override;
    void setAttrNormal(const DosPath& path) override;
    // A file of that path, whatever its attributes, and not a folder.
    bool exists(const DosPath& path) override;
    bool isDirectory(const DosPath& path) override;
    std::vector<std::string> subDirectories(const DosPath& path) override;

    // Replaces or creates the file whole (FatVolume::replace); the old file stays whole until
    // the new one has taken its place. `written`: the write time a copy keeps from its source.
    void replace(const DosPath& path, const std::string& data,
                 const std::optional<fat::DosTime>& written = std::nullopt);
    // Makes a folder, as a tool that fills an image needs (the program itself makes none).
    void makeFolder(const DosPath& path);
    // The volume label, as its bytes; empty for none.
    std::string label();

    // Holds the image for a few uses that belong together (a copy inside it), with the lock a
    // write needs where `write` says so.
    class Hold {
    public:
        Hold(ImageDrive& drive, bool write);
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
        fat::FatVolume& volume() { return *drive_.fat_; }

    private:
        ImageDrive& drive_;
    };

    // The outermost change ends: what it read counts no more, and its lock is let go unless a
    // hold keeps it.
    void endChange();
    // The router's outermost change or hold has ended: the file is closed, its lock let go.
    void endScope();

    // What a file read through openForRead stands on: it is read again only while it is the
    // same file.
    struct Snapshot {
        std::uint32_t firstCluster = 0;
        std::uint32_t size = 0;
    };
    std::string readRange(const DosPath& path, const Snapshot& snapshot, std::uint64_t offset,
                          std::size_t n);
    void patch(const DosPath& path, const Snapshot& snapshot, std::uint64_t offset,
               const void* data, std::size_t n);

private:
    void acquire(bool write);
    void lock(ImageFile::Lock need);
    void release();
    void close();
    void refuseBesideWriter();
    void refresh();
    void dropAll();
    const fat::DirEntry& regularFile(fat::FatVolume& volume, const DosPath& path);
    const fat::DirEntry& sameFile(fat::FatVolume& volume, const DosPath& path,
                                  const Snapshot& snapshot);

    std::string imageHost_;
    ImageHost& host_;
    ImageUses& uses_;
    std::unique_ptr<ImageFile> file_;
    std::optional<ImageFile::Lock> held_;
    int depth_ = 0; // uses open now
    ImageVolume where_;
    std::unique_ptr<fat::Window> window_;
    std::unique_ptr<fat::FatVolume> fat_;
    std::optional<FileStamp> seen_;
    bool racy_ = true;
    int volumeLoads_ = 0;
    int folderReadsBefore_ = 0; // by volumes dropped since
    std::pair<std::uint64_t, std::uint64_t> identity_;
};

} // namespace tavirel
