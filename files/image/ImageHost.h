#pragma once

#include "files/FileServices.h"
#include "files/fat/Storage.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace tavirel {

// What tells one state of an image file from another: its size, the time it was last
// written, and which file it is. What was read of an image is good while this stays the same.
struct FileStamp {
    std::uint64_t size = 0;
    std::int64_t modified = 0; // nanoseconds since 1970, as std::chrono::system_clock counts
    std::int64_t changed = 0;  // the same for the file's metadata, where the host has it
    std::uint64_t device = 0, file = 0;
    bool operator==(const FileStamp&) const = default;
};

// An image file open on the host, with the lock this program holds on it. It is open for
// reading; it is open for writing only while an exclusive lock is held, so that a program of
// ours that waits for the lock never counts as a writer.
class ImageFile : public fat::Storage {
public:
    enum class Lock { Shared, Exclusive };
    // Whether the file may be written (its permissions, its file system).
    virtual bool writable() const = 0;
    // Takes `lock` on the whole file without waiting, so that both other programs of ours and
    // emulators see it (a shared lock becomes an exclusive one); false while another program
    // holds a lock that conflicts, or (Windows) has the file open for writing. An exclusive
    // lock opens the file for writing, so that others may only read it. A conversion that
    // fails holds nothing. The lock goes with the object.
    virtual bool tryLock(Lock lock) = 0;
    virtual FileStamp stamp() = 0;

    // Another process that has the file open for writing, where the host can tell (Linux: the
    // open files of the processes the user may see; on Windows the share mode keeps such a
    // program out), by its program's name and its process number.
    struct Writer {
        std::string program;
        long process = 0;
    };
    virtual std::optional<Writer> otherWriter() { return std::nullopt; }

    // Writes as write() does, but the range may also run past the end, which the file then
    // grows to hold: how a sparse container allocates its blocks. A file that cannot grow
    // refuses such a write as write() does.
    virtual void writeGrowing(std::uint64_t offset, const void* data, std::size_t n) {
        write(offset, data, n);
    }
};

// What the drive router and the image drives need of the host beside its file services.
class ImageHost {
public:
    virtual ~ImageHost() = default;

    enum class Kind { Missing, Folder, File, Other };
    // What `path` names, following links; `error` gets the program's number for Missing.
    virtual Kind kindOf(const std::string& path, int& error) = 0;
    // The path with links resolved, or as given where that fails.
    virtual std::string canonical(const std::string& path) = 0;
    // Opens the image file for reading; `write` asks whether it may be written later (under an
    // exclusive lock). Only a regular file is opened; nothing waits on a FIFO or a device.
    virtual std::unique_ptr<ImageFile> open(const std::string& path, bool write) = 0;
    // The image file that the drive table names for `letter` (Linux: a drives/ entry that is a
    // link to a regular file), and which file it is; an empty path for none.
    struct DriveImage {
        std::string path;
        std::uint64_t device = 0, file = 0;
    };
    virtual DriveImage imageEntry(char letter) = 0;
    // Makes `letter` the host folder `path` for this run.
    virtual void mapFolder(char letter, const std::string& path) = 0;
    // Whether mapFolder can make a folder a drive (Windows gives folders letters itself).
    virtual bool mapsFolders() const { return true; }
};

} // namespace tavirel
