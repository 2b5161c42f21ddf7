#pragma once

#include "core/DosPath.h"
#include "core/FileServices.h"
#include "core/image/ImageProbe.h"
#include "core/image/Mtools.h"
#include "core/image/MtoolsListing.h"

#include <map>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace tavirel {

// The file operations of one drive that is a FAT volume inside a disk image, done with mtools.
// Paths are parsed DOS paths on this drive. mtools replaces read-only files and deletes hidden
// or system ones without a word, so every rule about attributes is checked here first.
//
// A folder's entries (names, attributes, sizes, cluster chains) are read once with three mtools
// programs run side by side (mattrib, mdir, mshowfat); the first bytes of its files, which is
// what a listing reads of each logo, are then read straight from those clusters of the image,
// and the rest of a file with mtype when it is asked for. Every change goes through mtools.
// Any write, and any change of the image file by another program, drops what was read.
class ImageDrive {
public:
    // Probes the image; an image that cannot be used throws an ImageError naming its format.
    explicit ImageDrive(std::string imageHost);

    const std::string& imageHost() const { return imageHost_; }
    const ImageVolume& volume() const { return volume_; }
    // How many mtools programs this drive has started.
    int mtoolsStarted() const { return mtools_.started(); }
    int mtoolsRounds() const { return mtools_.rounds(); }

    std::vector<std::string> Dir(const DosPath& pattern);
    std::string readAll(const DosPath& path);
    std::unique_ptr<BinaryFile> openForRead(const DosPath& path);
    std::unique_ptr<BinaryFile> openForWrite(const DosPath& path);
    // Replaces or creates the file whole: the data goes to a new name in the same folder,
    // which is then moved over the target; a failure removes the new name and leaves the old
    // file as it was.
    void replace(const DosPath& path, const std::string& data);
    void kill(const DosPath& path);
    unsigned getAttr(const DosPath& path);
    void setAttrNormal(const DosPath& path);
    bool isFile(const DosPath& path);
    bool isDirectory(const DosPath& path);
    std::vector<std::string> subDirectories(const DosPath& path);
    // A copy of the file in a private host folder, for readers that need a host path.
    std::string hostFile(const DosPath& path);

    // Refuses (70) to change an image that another program holds a lock on, as QEMU does on
    // the disks of a running machine.
    void checkNotInUse() const;

private:
    struct Folder {
        bool exists = false;
        std::vector<ImageEntry> entries;
        bool headsRead = false;
        std::map<std::string, std::string> heads; // by name
    };
    using Key = std::string;

    void dropIfChanged();
    void dropAll();
    Folder& folder(const std::vector<std::string>& components);
    // A folder from the results of its three listing programs (see folder()), or read now.
    Folder readFolder(const Mtools::Result* results, const std::string& path) const;
    Folder readFolder(const std::string& path) const;
    const ImageEntry* find(const std::vector<std::string>& components);
    std::string mtoolsPath(const std::vector<std::string>& components);
    const ImageEntry& regularFile(const DosPath& path);
    void readHeads(Folder& f);
    [[noreturn]] void fail(const Mtools::Result& r, const std::string& program,
                           const std::string& what) const;
    static Key keyOf(const std::vector<std::string>& components);

    std::string imageHost_;
    ImageVolume volume_;
    Mtools mtools_;
    std::map<Key, Folder> folders_;
    std::map<Key, std::shared_ptr<const std::string>> contents_;
    struct stat seen_ {};
    int hostFiles_ = 0;
};

} // namespace tavirel
