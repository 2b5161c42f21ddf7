#pragma once

#include "bitmap/BitmapWriter.h"
#include "files/SystemFileServices.h"
#include "files/posix/PosixFileServices.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tavirel::test {

namespace fs = std::filesystem;

// A world of its own in a temporary folder: a program directory and drives whose roots are
// temporary folders. On Linux a drive is an entry in the program's drives/ table; under Wine a
// link in the prefix's dosdevices/; on Windows itself a DOS device name. Nothing outside the
// folder is touched, and the drives go with the world.
class TempSystem {
public:
    // The world is made in `parent` (the system's temporary folder by default).
    explicit TempSystem(const fs::path& parent = fs::temp_directory_path());
    ~TempSystem();
    TempSystem(const TempSystem&) = delete;
    TempSystem& operator=(const TempSystem&) = delete;

    const fs::path& root() const { return root_; }
    fs::path program() const { return root_ / "prog"; }
    // The first letter from `from` on that names no drive yet: C: on Linux, the first one
    // after the system's own drives on Windows.
    char freeLetter(char from = 'C') const;
    // Creates drive `letter` (a folder of the world) and returns its root.
    fs::path drive(char letter);
    // A drive whose folder is missing: not ready.
    void danglingDrive(char letter);
    // Drive `letter` loses its folder: it stays a drive, but is not ready.
    void unplug(char letter);
    // Whether a drive whose folder is missing is a drive that is not ready (71). Wine shows
    // such a drive as no drive at all (68), and a drive without a disk cannot be made there.
    static bool missingFolderIsNotReady();
    // The attributes the file system reports on every regular file: Wine marks each one
    // archived, whatever it was set to.
    static unsigned attributesAlwaysSet();

    static fs::path writeBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes);
    static fs::path writeText(const fs::path& path, const std::string& text);
    static fs::path bitmap(const fs::path& path, const IndexedBitmap& picture);
    // The file's bytes, or its first `most` of them.
    static std::vector<std::uint8_t> readBytes(const fs::path& path, std::size_t most = SIZE_MAX);
    static std::string readText(const fs::path& path);
    static void setReadOnly(const fs::path& path, bool readOnly = true);
    // Marks a file hidden, system, ... as DOS knows it; false where the file system cannot.
    static bool setDosAttrib(const fs::path& path, unsigned bits);

    // The file services of this world, made once on first use. Its Windows directory is
    // WINDOWS on the world's first drive.
    SystemFileServices& files();
    // The whole of a file, read through the file services by its DOS path.
    std::string readThrough(const std::string& dosPath);

private:
    void link(char letter, const fs::path& target);
    void unlink(char letter);

    fs::path root_;
    std::vector<char> letters_; // the drives made, in order
    std::map<char, fs::path> targets_;
    std::unique_ptr<SystemFileServices> files_;
};

// "D:\" followed by `rest`.
std::string dosPath(char drive, std::string_view rest = {});
// `text` with every "C:\" in it naming `drive` instead.
std::string onDriveOf(char drive, std::string text);

// A logo of either format with a recognisable colour table (entry i = 0x00i0i1i2 pattern).
IndexedBitmap logoBitmap(std::int32_t width, std::int32_t clrImportant = 0);
// A 320-pixel logo that can be told from the others by its second colour, `mark`.
IndexedBitmap marked(std::uint32_t mark);

} // namespace tavirel::test
