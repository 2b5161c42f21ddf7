/*
 * Reads and writes DOS attributes on FAT and NTFS mounts, with the bit arithmetic kept apart from
 * the system calls. Both writers fetch the current word, merge the new bits into it and store the
 * result, so a failed read means nothing is written. Failures come back as an empty optional or
 * false, never as an exception.
 */
#include "files/posix/FatAttributes.h"

#include "files/FileServices.h"

#include <linux/msdos_fs.h>
#include <sys/ioctl.h>
#include <sys/xattr.h>

namespace tavirel {

namespace {

constexpr unsigned kDosBits =
    Attr::ReadOnly | Attr::Hidden | Attr::System | Attr::Directory | Attr::Archive;
constexpr const char* kNtfsAttrib = "system.ntfs_attrib_be";

} // namespace

unsigned decodeDosAttributes(std::uint32_t raw) noexcept {
    return raw & kDosBits;
}

std::uint32_t encodeDosAttributes(std::uint32_t raw, unsigned attributes) noexcept {
    // The directory bit is the file system's to say, never ours to change.
    const std::uint32_t settable = kDosBits & ~Attr::Directory;
    // For example, raw 0x820 with attributes 0x01 gives 0x801: archive is cleared, read-only is
    // set and the unrelated 0x800 stays.
    return (raw & ~settable) | (attributes & settable);
}

std::optional<std::uint32_t> ntfsAttribFromBytes(const char* bytes, std::size_t n) noexcept {
    if (n != 4) return std::nullopt;
    const auto b = [bytes](int i) {
        // Going through unsigned char stops a byte of 0x80 or more from being sign-extended over
        // the higher bytes.
        return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i]));
    };
    return (b(0) << 24) | (b(1) << 16) | (b(2) << 8) | b(3);
}

std::array<char, 4> ntfsAttribBytes(std::uint32_t raw) noexcept {
    // The inverse of ntfsAttribFromBytes: 0x820 becomes the bytes 00 00 08 20.
    return {static_cast<char>(raw >> 24), static_cast<char>(raw >> 16), static_cast<char>(raw >> 8),
            static_cast<char>(raw)};
}

std::optional<unsigned> readFatAttributes(int fd) noexcept {
    std::uint32_t raw = 0;
    if (::ioctl(fd, FAT_IOCTL_GET_ATTRIBUTES, &raw) != 0) return std::nullopt;
    return decodeDosAttributes(raw);
}

bool writeFatAttributes(int fd, unsigned attributes) noexcept {
    std::uint32_t raw = 0;
    if (::ioctl(fd, FAT_IOCTL_GET_ATTRIBUTES, &raw) != 0) return false;
    raw = encodeDosAttributes(raw, attributes);
    return ::ioctl(fd, FAT_IOCTL_SET_ATTRIBUTES, &raw) == 0;
}

std::optional<unsigned> readNtfsAttributes(const std::string& host) noexcept {
    char value[4];
    // A value longer than four bytes makes the call fail, and a shorter one is turned down by the
    // length check in ntfsAttribFromBytes.
    const ssize_t n = ::getxattr(host.c_str(), kNtfsAttrib, value, sizeof value);
    if (n < 0) return std::nullopt;
    const auto raw = ntfsAttribFromBytes(value, static_cast<std::size_t>(n));
    if (!raw) return std::nullopt;
    return decodeDosAttributes(*raw);
}

bool writeNtfsAttributes(const std::string& host, unsigned attributes) noexcept {
    char value[4];
    const ssize_t n = ::getxattr(host.c_str(), kNtfsAttrib, value, sizeof value);
    const auto raw = n < 0 ? std::nullopt : ntfsAttribFromBytes(value, static_cast<std::size_t>(n));
    if (!raw) return false;
    const auto bytes = ntfsAttribBytes(encodeDosAttributes(*raw, attributes));
    // The flags of 0 let the call replace the value that was just read.
    return ::setxattr(host.c_str(), kNtfsAttrib, bytes.data(), bytes.size(), 0) == 0;
}

} // namespace tavirel
