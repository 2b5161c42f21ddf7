#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tavirel::test {

namespace fs = std::filesystem;

// Disk images made for a test with the tools a user would use: mkfs.vfat, sfdisk and mtools.
// Every program is run with an argument vector; a failure throws std::runtime_error.
namespace images {

inline constexpr std::uint64_t kPartitionOffset = 1024 * 1024; // sfdisk's first sector, 2048

// Runs `argv`; returns its standard output. `input`, when given, is its standard input.
std::string run(const std::vector<std::string>& argv, const std::string& input = {},
                int* status = nullptr);

// A 1.44 MB FAT12 floppy without a partition table.
fs::path floppy(const fs::path& path);
// A disk with an MBR and one FAT partition (fatBits 16 or 32) from sector 2048, active.
fs::path mbrDisk(const fs::path& path, int fatBits, int megabytes = 40);
// Turns a raw disk into a fixed VHD (appends the 512-byte footer), or a dynamic one's
// look-alike (a copy of the footer at the start, as dynamic VHDs have).
void appendVhdFooter(const fs::path& path, bool fixed);
// A VDI file holding the raw disk `raw` as its data, fixed or dynamic.
fs::path vdiAround(const fs::path& raw, const fs::path& path, bool fixed);

// mtools on the volume at `offset` of `image`.
void copyIn(const fs::path& image, std::uint64_t offset, const fs::path& host,
            const std::string& imagePath);
void makeDir(const fs::path& image, std::uint64_t offset, const std::string& imagePath);
void attrib(const fs::path& image, std::uint64_t offset, const std::string& flag,
            const std::string& imagePath);
std::vector<std::uint8_t> readOut(const fs::path& image, std::uint64_t offset,
                                  const std::string& imagePath);
std::string listing(const fs::path& image, std::uint64_t offset, const std::string& imagePath);
// Copies a host folder tree into the root of the image.
void copyTree(const fs::path& image, std::uint64_t offset, const fs::path& folder);

// Whether `fsck.vfat -n` finds the volume at `offset` clean (it is checked as a copy of the
// volume, since fsck.vfat reads no partition table).
bool fsckClean(const fs::path& image, std::uint64_t offset, std::string* report = nullptr);

// Renames the short name `eleven` ("NAME    EXT") of a directory entry to `raw` (11 bytes), as
// a Japanese Windows writes code page 932 short names. Throws when the entry is not found.
void patchShortName(const fs::path& image, const std::string& eleven, const std::string& raw);

} // namespace images

} // namespace tavirel::test
