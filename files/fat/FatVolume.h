#pragma once

#include "files/DosPath.h"
#include "files/fat/Chain.h"
#include "files/fat/Directory.h"
#include "files/fat/DosTime.h"
#include "files/fat/FatTable.h"
#include "files/fat/Geometry.h"
#include "files/fat/Storage.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavirel::fat {

class VolumeScan;

// A FAT12, FAT16 or FAT32 volume: what the program reads and changes of it. Folders are read
// whole, once, and kept with the FAT sectors read so far until the object goes; the owner
// drops it when the image changes under it. Paths are DOS paths on the volume's drive, whose
// text names files in messages.
//
// Every change follows the same order so that a crash at any moment leaves the old file or the
// new one whole: new content goes into free clusters and is flushed; then the one directory
// entry is switched in a single sector write and flushed; then the old chain is freed and
// flushed. Before anything is written, the chain of every file and folder the change touches
// is checked against the whole volume (it ends, is as long as its size needs, has no loop, no
// cluster of another chain, lies inside the volume); a broken one refuses the change.
class FatVolume {
public:
    // Reads and checks the boot sector of the volume `storage` holds. `name` (the image file)
    // is named in messages about the volume itself.
    FatVolume(Storage& storage, std::string name);
    ~FatVolume();

    // The storage that reads and writes go to from now on (the same volume opened anew).
    void attach(Storage& storage);
    // No storage until the next attach: the volume is kept, the file closed.
    void detach();
    // How many folders were read from the disk so far.
    int folderReads() const { return folderReads_; }
    const Geometry& geometry() const { return g_; }

    // The volume label (the root's label entry, else the boot sector's), as its bytes.
    std::string label();

    // The folder that `components` names, or null when there is none.
    const Directory* folder(const std::vector<std::string>& components);
    // The entry `name` names in `dir`: the exact long or short name first, then the one that
    // matches ignoring case.
    static const DirEntry* find(const Directory& dir, std::string_view name);
    // The entry of `path`, or null when it or a folder on its way is missing.
    const DirEntry* find(const DosPath& path);

    // Bytes of a file from `offset` (none beyond its end). Its chain is checked first, against
    // the whole volume: a broken one (cross-linked with another file among them) fails with 57
    // and a cause that names the file and advises a disk check.
    std::string read(const DosPath& path, const DirEntry& file, std::uint64_t offset,
                     std::size_t n);
    // The first `n` bytes of a file for a listing, or nothing when they cannot be read.
    std::optional<std::string> head(const DirEntry& file, std::size_t n);

    // Replaces the file whole with `data`, or creates it with `attributes` (a new file's long
    // and short names made from the path's last component). The entry of an existing file
    // keeps its names, case bits and attributes; its write time becomes `now`.
    void replace(const DosPath& path, std::string_view data, std::uint8_t attributes,
                 const DosTime& now);
    // Writes bytes into an existing file where they lie (its length stays).
    void patch(const DosPath& path, std::uint64_t offset, const void* data, std::size_t n,
               const DosTime& now);
    void remove(const DosPath& path);
    void clearAttributes(const DosPath& path, std::uint8_t bits);
    // Makes the folder (its parent must be there); one that is there already is kept.
    void makeFolder(const DosPath& path, const DosTime& now);

    // The files read since the last call count no more as part of the change (each is checked
    // with the files a change writes before its first write).
    void forgetReads() { read_.clear(); }

private:
    struct Place { // a folder and an entry's index in it
        Directory* dir = nullptr;
        std::size_t index = 0;
    };
    Directory& load(std::uint32_t firstCluster, const std::string& shown);
    Directory* folderOf(const std::vector<std::string>& components);
    Place place(const DosPath& path);
    std::uint64_t slotOffset(const Directory& dir, std::uint32_t slot) const;
    void writeSlots(const Directory& dir, std::uint32_t first, std::uint32_t last);
    void reparse(Directory& dir);
    std::vector<std::uint32_t> checkedChain(const DosPath& path, const DirEntry& file);
    // The scan before a change: the whole volume, with every folder on `path`'s way and
    // the file itself checked; a broken one refuses the change.
    const VolumeScan& scanFor(const DosPath& path, const Directory& dir, const DirEntry* file);
    // The scan of the volume as it is now, made when none is kept.
    const VolumeScan& scan(char drive);
    std::vector<std::uint32_t> allocate(std::uint32_t count, const VolumeScan& scan);
    // A new file (or folder) in `dir`, its names made from the path's last component.
    void create(const DosPath& path, Directory& dir, std::string_view data, std::uint8_t attributes,
                const DosTime& now, bool folder, const VolumeScan& scan);
    void writeClusters(const std::vector<std::uint32_t>& clusters, std::string_view data);
    void link(const std::vector<std::uint32_t>& clusters);
    void markFreeUnknown();
    void writeFsInfo();
    std::uint32_t clustersFor(std::uint64_t bytes) const;
    // Where `count` entries go: the first slot, and how many clusters the folder must grow by.
    std::pair<std::uint32_t, std::uint32_t> roomFor(Directory& dir, std::uint32_t count);
    friend class VolumeScan;

    Storage* storage_;
    std::string name_;
    Geometry g_;
    FatTable fat_;
    std::map<std::uint32_t, Directory> dirs_; // by first cluster; 0 is the fixed root
    std::uint32_t nextFree_ = 2;
    int folderReads_ = 0;
    // Kept until a chain or a folder changes.
    std::unique_ptr<VolumeScan> scan_;
    char scanDrive_ = 0;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> read_; // folder, slot
};

} // namespace tavirel::fat
