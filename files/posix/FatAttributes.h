#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace tavirel {

// DOS attributes where a mounted Windows disk keeps them. The Linux FAT driver hands them out
// through an ioctl on an open file; ntfs-3g through the extended attribute
// "system.ntfs_attrib_be" (four bytes, big-endian). Both use the DOS bit values, which are
// the program's Attr bits; the other bits they carry (NTFS's compressed, sparse, ...) are
// dropped on reading and kept on writing.

// The program's bits of a raw FAT or NTFS attribute word.
unsigned decodeDosAttributes(std::uint32_t raw) noexcept;
// The word to write back: `raw` with the program's bits replaced by `attributes`.
std::uint32_t encodeDosAttributes(std::uint32_t raw, unsigned attributes) noexcept;
// The value of system.ntfs_attrib_be and back.
std::optional<std::uint32_t> ntfsAttribFromBytes(const char* bytes, std::size_t n) noexcept;
std::array<char, 4> ntfsAttribBytes(std::uint32_t raw) noexcept;

// On an open descriptor of a file on a FAT mount: its attributes, or nothing when the file
// system is not FAT (the ioctl is unknown there).
std::optional<unsigned> readFatAttributes(int fd) noexcept;
bool writeFatAttributes(int fd, unsigned attributes) noexcept;
// The same through ntfs-3g's extended attribute; nothing when the file system has none.
std::optional<unsigned> readNtfsAttributes(const std::string& host) noexcept;
bool writeNtfsAttributes(const std::string& host, unsigned attributes) noexcept;

} // namespace tavirel
