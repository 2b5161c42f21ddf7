#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tavirel::test {

namespace fs = std::filesystem;

// Disk images made for a test with the tools a user would use (mkfs.vfat, sfdisk, mtools), and
// read back with them: mtools and fsck.vfat are the independent readers of what the program
// wrote. Every program is run with an argument vector, also from a test under Wine (through
// the Linux system around it); a failure throws std::runtime_error.
namespace images {

inline constexpr std::uint64_t kPartitionOffset = 1024 * 1024; // sfdisk's first sector, 2048

// Runs `argv` on the host; returns its standard output. `input`, when given, is its standard
// input. mtools runs without its geometry check; `codePage932` makes it read short names in code
// page 932, as a Japanese Windows writes them (mtools writes such names wrongly, so the
// programs that write keep its own code page 850). `errors`, when given, gets its standard
// error instead of the test's.
std::string run(const std::vector<std::string>& argv, const std::string& input = {},
                int* status = nullptr, bool codePage932 = false, std::string* errors = nullptr);
// The path as the host's programs know it.
std::string hostName(const fs::path& path);

// A 1.44 MB FAT12 floppy without a partition table.
fs::path floppy(const fs::path& path);
// A volume without a partition table, of `kilobytes`, with mkfs.vfat's `options` besides the
// FAT size ("-S", "4096" for 4096-byte sectors, "-n", "LABEL" for a label).
fs::path volume(const fs::path& path, int fatBits, std::uint64_t kilobytes,
                const std::vector<std::string>& options = {});
// A disk with an MBR and one FAT partition (fatBits 16 or 32) from sector 2048, active.
fs::path mbrDisk(const fs::path& path, int fatBits, int megabytes = 40,
                 const std::vector<std::string>& options = {});
// Turns a raw disk into a fixed VHD (appends the 512-byte footer with the disk's size), or a
// dynamic one's look-alike (a copy of the footer at the start, as dynamic VHDs have).
void appendVhdFooter(const fs::path& path, bool fixed);
// A VDI file holding the raw disk `raw` as its data, fixed or dynamic.
fs::path vdiAround(const fs::path& raw, const fs::path& path, bool fixed);

// mtools on the volume at `offset` of `image`.
void copyIn(const fs::path& image, std::uint64_t offset, const fs::path& host,
            const std::string& imagePath);
void makeDir(const fs::path& image, std::uint64_t offset, const std::string& imagePath);
void attrib(const fs::path& image, std::uint64_t offset, const std::string& flag,
            const std::string& imagePath);
// The file's bytes, its short name read in code page 932.
std::vector<std::uint8_t> readOut(const fs::path& image, std::uint64_t offset,
                                  const std::string& imagePath);
// `mdir -a -b`: one path a line, short names read in code page 932.
std::string listing(const fs::path& image, std::uint64_t offset, const std::string& imagePath);
// Copies a host folder tree into the root of the image.
void copyTree(const fs::path& image, std::uint64_t offset, const fs::path& folder);

// What `fsck.vfat -n` says of the volume at `offset` (checked as a copy of the volume, since
// fsck.vfat reads no partition table). LostClustersOnly: nothing but clusters no file owns and
// a free count to mend, in each FAT copy (where the copies differ, both are checked).
enum class Check { Clean, LostClustersOnly, Damaged };
Check fsck(const fs::path& image, std::uint64_t offset, std::string* report = nullptr);
bool fsckClean(const fs::path& image, std::uint64_t offset, std::string* report = nullptr);

// Renames the short name `eleven` ("NAME    EXT") of a directory entry to `raw` (11 bytes), as
// a Japanese Windows writes code page 932 short names. Throws when the entry is not found.
void patchShortName(const fs::path& image, const std::string& eleven, const std::string& raw);
// Sets the file's modification time an hour back.
void makeOld(const fs::path& path);

// Where the parts of the volume at `offset` lie, read from its boot sector: for tests that
// damage a volume as a crash or another program would.
struct Layout {
    std::uint64_t offset = 0;
    std::uint32_t bytesPerSector = 0, sectorsPerCluster = 0, reserved = 0, fats = 0;
    std::uint32_t fatSectors = 0, rootEntries = 0, fatBits = 0;
    std::uint64_t totalSectors = 0;
    std::uint64_t fatAt(std::uint32_t copy) const {
        return offset +
               (std::uint64_t{reserved} + std::uint64_t{copy} * fatSectors) * bytesPerSector;
    }
    std::uint64_t dataAt() const { return fatAt(fats) + std::uint64_t{rootEntries} * 32; }
};
Layout layout(const fs::path& image, std::uint64_t offset);
std::uint32_t fatEntry(const fs::path& image, const Layout& l, std::uint32_t cluster);
// Sets the entry in every FAT copy, or in the one `onlyCopy` names.
void setFatEntry(const fs::path& image, const Layout& l, std::uint32_t cluster, std::uint32_t value,
                 int onlyCopy = -1);
// The byte offset in the image of the directory entry whose short name is `eleven`.
std::uint64_t entryAt(const fs::path& image, const Layout& l, const std::string& eleven);
std::uint32_t firstCluster(const fs::path& image, const Layout& l, const std::string& eleven);
void setFirstCluster(const fs::path& image, const Layout& l, const std::string& eleven,
                     std::uint32_t cluster);
// Raw bytes of the image file.
std::string bytesAt(const fs::path& image, std::uint64_t at, std::size_t n);
void putBytes(const fs::path& image, std::uint64_t at, const std::string& bytes);

} // namespace images

} // namespace tavirel::test
