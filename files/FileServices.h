#pragma once

#include "files/DosPath.h"
#include "files/fat/DosTime.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tavirel {

// DOS file attributes as the program sees them.
namespace Attr {
inline constexpr unsigned ReadOnly = 0x01;
inline constexpr unsigned Hidden = 0x02;
inline constexpr unsigned System = 0x04;
inline constexpr unsigned Directory = 0x10;
inline constexpr unsigned Archive = 0x20;
} // namespace Attr

// An open file for positioned reads and writes. It is closed when the object goes away, so
// a file is open only for the one operation that holds it.
class BinaryFile {
public:
    virtual ~BinaryFile() = default;
    // Reads up to n bytes at offset; bytes beyond the end of the file read as zero.
    virtual void readAt(std::uint64_t offset, void* buffer, std::size_t n) = 0;
    // Writes n bytes at offset. The file keeps its length: bytes that would lie beyond its
    // end are not written.
    virtual void writeAt(std::uint64_t offset, const void* buffer, std::size_t n) = 0;
    // The length of the file when it was opened.
    virtual std::uint64_t size() const = 0;
};

// Replace: the target is created or replaced whole. NoReplace: a file that is already there is
// kept, whatever its attributes, and the copy fails with 58. Scratch: the program's own
// temporary files, rewritten in place.
enum class CopyMode { Replace, NoReplace, Scratch };

struct DriveInfo {
    char letter;        // 'A' .. 'Z'
    std::string target; // what the drive stands for: the folder or image file it is on Linux,
                        // its root on Windows
    bool ready;         // false when the target is missing
    std::string label;  // the volume label, as its bytes; empty where there is none (a host
                        // folder has none)
};

// A file that a listing found, with the first bytes of its content.
struct FileHead {
    std::string name;                // as the file system holds it
    std::vector<std::uint8_t> bytes; // the bytes asked for; beyond the file's end, zeros
};

// Whether a listing wants a file, decided on its first bytes alone.
using HeadFilter = std::function<bool(const std::vector<std::uint8_t>&)>;

// What one kind of drive does with its files: the host's folders (files/posix/, files/win32/)
// or a disk image (files/image/ImageDrive). Paths are full DOS paths on the store's drives.
// Every failure is a FileError with the program's error number and the DOS path concerned;
// code 75 is a write to a read-only file. Names are byte strings exactly as the file system
// holds them. The file services hand each operation on a path to the store of its drive; a new
// operation on files is one more primitive here and its implementation in each store.
class FileStore {
public:
    virtual ~FileStore() = default;

    // Names (no directory) of the normal files matching the last component of `pattern`
    // ("*" and "?", case ignored), in the file system's order. Hidden and system files,
    // directories and anything that is not a regular file are left out.
    virtual std::vector<std::string> dir(const DosPath& pattern) = 0;
    // The files dir(folder + pattern) names, in its order, each with its first `headBytes`
    // bytes, leaving out names that begin with `skipPrefix` (case kept), files that cannot be
    // read and files whose head `wanted` (where given) refuses. The default reads each file with
    // openForRead; a store may do the same work with fewer calls, and need not ask the
    // attributes of a file `wanted` refuses.
    virtual std::vector<FileHead> heads(const DosPath& folder, const std::string& pattern,
                                        std::size_t headBytes, const std::string& skipPrefix,
                                        const HeadFilter& wanted);
    // Opens an existing regular file; for writing it must not be read-only (75).
    virtual std::unique_ptr<BinaryFile> openForRead(const DosPath& path) = 0;
    virtual std::unique_ptr<BinaryFile> openForWrite(const DosPath& path) = 0;
    // The whole of a file. The default reads it through openForRead.
    virtual std::string readAll(const DosPath& path);
    // Replaces the file whole with `data`, or creates it, as `mode` says (FileCopy's modes): a
    // failure leaves the old file whole. `written`, where given, is the write time it keeps (a
    // copy's, from its source), where the store can keep one.
    virtual void writeFile(const DosPath& path, const std::string& data, CopyMode mode,
                           const std::optional<fat::DosTime>& written = std::nullopt) = 0;
    // The write time a copy of the file keeps, where the store tells it.
    virtual std::optional<fat::DosTime> writeTime(const DosPath& /*path*/) { return std::nullopt; }
    // Copies a file of this store onto one of this store, as FileCopy does. The default reads
    // the source whole and writes it.
    virtual void copyWithin(const DosPath& source, const DosPath& target, CopyMode mode);
    // Deletes a file; a missing file is a failure (53).
    virtual void kill(const DosPath& path) = 0;
    virtual unsigned getAttr(const DosPath& path) = 0;
    // Clears read-only, hidden, system and archive.
    virtual void setAttrNormal(const DosPath& path) = 0;
    // Whether a file of that path exists, whatever its attributes (FindFirstFileA); a failure
    // to tell is no file.
    virtual bool exists(const DosPath& path) = 0;
    // Whether the path is a folder; a failure to tell is none.
    virtual bool isDirectory(const DosPath& path) = 0;
    virtual std::vector<std::string> subDirectories(const DosPath& folder) = 0;
    // The host's own path of the file or folder, for what the host shows the user; empty where
    // it has none (inside a disk image).
    virtual std::string hostPathOf(const DosPath& /*path*/) { return {}; }
};

// The file services of the operating system, in DOS path texts ("C:\WINDOWS\logow.sys"): the
// drives there are, their current directories, and every operation on a path, which goes to
// the store of the path's drive (chosen once, by storeOf). The operations on paths are built
// here on the store's primitives; an implementation gives the drives and the stores.
class FileServices {
public:
    virtual ~FileServices() = default;

    // The directory of the program's executable, ending in "\".
    virtual std::string ProgramDirectory() = 0;
    // Makes `dir` the current directory of its drive and that drive the current drive.
    virtual void MakeCurrent(const std::string& dir) = 0;
    // The current directory of `drive` (0: the current drive), ending in "\".
    virtual std::string CurrentDirectory(char drive = 0) = 0;
    // The DOS path that `path` names, with the current drive and the current directory of its
    // drive applied and "." and ".." resolved. Throws 52 for a text that names no drive.
    virtual DosPath full(const std::string& path) = 0;
    // The store that holds drive `letter`'s files.
    virtual FileStore& storeOf(char letter) = 0;
    // What the drive list shows.
    virtual std::vector<DriveInfo> Drives() = 0;
    // GetWindowsDirectoryA: fills at most bufferChars - 1 characters; returns the number of
    // characters written, or the size needed (with its terminator) when it does not fit.
    virtual std::size_t GetWindowsDirectoryA(std::string& buffer, std::size_t bufferChars) = 0;
    // Every file this layer holds open is closed (files live only within one operation).
    virtual void CloseAll() {}

    // One change the user asked for (an apply, a Set, a restore, a command, a convert's save)
    // runs between beginChange and endChange. A drive that needs it (a disk image) is locked
    // from its first use inside the change until the change ends, and what was read of it stays
    // valid for the change. Changes nest; the outermost one counts. Folder drives need nothing.
    virtual void beginChange() {}
    virtual void endChange() {}
    // Whether `drive` is a disk image, which an emulator may have open: nothing is written to
    // it until the user changes something. Folder drives are not.
    virtual bool isDiskImage(char /*drive*/) { return false; }

    // The operations on paths, each its drive's store's (FileStore says what each does).
    std::vector<std::string> Dir(const std::string& pattern);
    // `dir` ends in "\".
    std::vector<FileHead> listHeads(const std::string& dir, const std::string& pattern,
                                    std::size_t headBytes, const std::string& skipPrefix,
                                    const HeadFilter& wanted = {});
    // Copies the whole of `source` onto `target` (created or replaced). Replace writes the
    // copy beside the target, flushes it to the disk and renames it over the target, so the
    // target is never left half-written; Scratch, for the program's own temporary files,
    // rewrites an existing target in place. Between two drives the source is read whole and
    // written to the other.
    void FileCopy(const std::string& source, const std::string& target,
                  CopyMode mode = CopyMode::Replace);
    void Kill(const std::string& path);
    unsigned GetAttr(const std::string& path);
    void SetAttrNormal(const std::string& path);
    std::unique_ptr<BinaryFile> OpenForRead(const std::string& path);
    std::unique_ptr<BinaryFile> OpenForWrite(const std::string& path);
    // Every line of a text file without its line end (CR LF or LF).
    std::vector<std::string> ReadTextLines(const std::string& path);
    // Replaces the file whole with `lines`, each ended by CR LF; a failure leaves the old file.
    void WriteTextLines(const std::string& path, const std::vector<std::string>& lines);
    // Replaces the file whole with `bytes` in the same way; a failure leaves the old file.
    void writeWholeFile(const std::string& path, const std::vector<std::uint8_t>& bytes);
    // FindFirstFileA: a handle above -1 when a file of that path exists, whatever its
    // attributes; -1 otherwise.
    std::int32_t FindFirstFileA(const std::string& path);
    std::vector<std::string> SubDirectories(const std::string& dir);
    bool IsDirectory(const std::string& path);
    // The full DOS path that `path` names ("C:\LOGOS" for "logos" on C:\).
    std::string FullPath(const std::string& path);
    // The host's own path of the file or folder `path` names (a file chooser starts there);
    // empty where it has none: inside a disk image.
    std::string hostPath(const std::string& path);
};

// Holds one change open for as long as it lives.
class ChangeScope {
public:
    explicit ChangeScope(FileServices& fs) : fs_(fs) { fs_.beginChange(); }
    ~ChangeScope() { fs_.endChange(); }
    ChangeScope(const ChangeScope&) = delete;
    ChangeScope& operator=(const ChangeScope&) = delete;

private:
    FileServices& fs_;
};

// A file is present when a directory search for its exact path yields a name.
bool isPresent(FileServices& fs, const std::string& path);

} // namespace tavirel
