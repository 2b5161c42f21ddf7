#pragma once

#include "files/DosPath.h"
#include "files/fat/Chain.h"
#include "files/fat/Directory.h"
#include "files/fat/DosTime.h"
#include "files/fat/FatTable.h"
#include "files/fat/Geometry.h"
#include "files/fat/Storage.h"

#include <functional>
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
// drops it when the image changes under it, or when a change fails. Paths are DOS paths on the
// volume's drive, whose text names files in messages.
//
// Every change follows the same order so that a crash at any moment leaves the old file or the
// new one whole: new content goes into free clusters and is flushed; then the one directory
// entry is switched in a single sector write and flushed; then the old chain is freed and
// flushed. Before anything is written, the chain of every file and folder the change touches
// is checked against the whole volume (it ends, is as long as its size needs, has no loop, no
// cluster of another chain, lies inside the volume); a broken one refuses the change.
//
// Every change goes through commit(), which keeps that order at each single write, so that a
// kill before any one of them leaves the old state or the new one, at worst with clusters that
// no file owns:
//  1. Nothing is written while another program has the image open for writing (the host's
//     check), nor where a FAT or folder sector the change will overwrite is no longer what the
//     change read (each is read again and compared).
//  2. FSInfo's free count is marked unknown, in the primary sector and its backup.
//  3. The new content goes into free clusters (a folder's new cluster zeroed), then their
//     chains with their end marks into every FAT copy; flushed.
//  4. A folder that grows: its old last cluster points at the new one, in every copy; flushed.
//  5. The checks of 1 again, just before the switch.
//  6. The switch: directory sectors, one write each, each flushed. A new name's entries go
//     where the whole set fits in one sector when it can (with 512-byte sectors up to 16
//     entries, a name of up to 195 characters), else at the folder's end; its sectors are
//     written from the last to the first: the end mark after the set, the short entry, the
//     long name back to its first piece, then the slots between the folder's old end and the
//     set (marked deleted), so the one write of the sector that held the old end makes the
//     whole set appear, short entry and long name together. (Only a full fixed root may have
//     to take a longer set among its entries, where it appears a sector at a time.) A removal
//     marks the long name's sectors first and the short entry's last (a long name that another
//     program wrote across two sectors shows its rest alone between the two writes). A
//     replace, a patch or an attribute change rewrites the one short entry.
//  7. The old chain is freed, in every copy; flushed.
//  8. FSInfo gets the free count and the next free cluster, its backup the same bytes; flushed.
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

    // What the host checks before a change writes and again before its switch: that no other
    // program has the image open for writing. It throws to refuse the change.
    void setWriterCheck(std::function<void()> check) { writerCheck_ = std::move(check); }
    // How many bytes of the FAT are held in memory.
    std::size_t fatBytesHeld() const { return fat_.heldBytes(); }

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
    // keeps its names, case bits and attributes; its write time becomes `written` where given
    // (a copy keeps its source's, as Windows' copy does), else `now`.
    void replace(const DosPath& path, std::string_view data, std::uint8_t attributes,
                 const DosTime& now, const std::optional<DosTime>& written = std::nullopt);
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
    // One sector of a folder that a change rewrites: where it lies, as the change read it and
    // as it becomes.
    struct SectorWrite {
        std::uint64_t offset = 0;
        std::vector<std::uint8_t> before, after;
        bool fresh = false; // in a cluster the change takes: nothing was read there
    };
    struct NewChain {
        std::vector<std::uint32_t> clusters;
        std::string_view data; // what they hold, zeros after it
    };
    // A change as the disk sees it; commit() writes it in the order the class comment gives.
    struct Plan {
        std::vector<NewChain> chains;
        std::vector<std::pair<std::uint64_t, std::string_view>> inPlace; // a patch: offset, bytes
        std::uint32_t growFrom = 0, growTo = 0; // a folder's old last cluster and its first new one
        std::vector<SectorWrite> entries;       // in the order they are written
        std::vector<std::uint32_t> freed;
    };
    // The sectors of a folder a change rewrites, kept as read before the change touches them.
    class Touched {
    public:
        Touched(FatVolume& volume, Directory& dir) : volume_(volume), dir_(dir) {}
        // The entry at `slot`, for the change to rewrite.
        std::uint8_t* entry(std::uint32_t slot);
        // The sector writes, in the order of `ascending`, each sector once.
        std::vector<SectorWrite> writes(bool ascending, std::uint32_t freshFrom) const;

    private:
        FatVolume& volume_;
        Directory& dir_;
        std::map<std::uint32_t, std::vector<std::uint8_t>> before_; // by sector of the folder
    };

    void commit(const Plan& plan);
    void guard(const Plan& plan, bool contentWritten);
    [[noreturn]] void changedUnderneath() const;
    Directory& load(std::uint32_t firstCluster, const std::string& shown);
    Directory* folderOf(const std::vector<std::string>& components);
    Place place(const DosPath& path);
    std::uint64_t slotOffset(const Directory& dir, std::uint32_t slot) const;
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
                const DosTime& now, const std::optional<DosTime>& written, bool folder,
                const VolumeScan& scan);
    void writeClusters(const std::vector<std::uint32_t>& clusters, std::string_view data);
    void link(const std::vector<std::uint32_t>& clusters);
    void writeFsInfoSectors(std::vector<std::uint8_t>& sector);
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
    std::function<void()> writerCheck_;
};

} // namespace tavirel::fat
