/*
 * Reads and writes header integers byte by byte with shifts, so neither the host's byte order nor
 * the pointer's alignment matters.
 */
#pragma once

#include <cstdint>

namespace tavirel::fields {

// The fields of the containers' headers: VirtualBox's are little-endian, Microsoft's VHD and
// QEMU's qcow2 big-endian.
inline std::uint32_t le32(const std::uint8_t* p) {
    // Bytes are widened to unsigned before shifting: as an int, 0x80 << 24 would not fit.
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
inline std::uint64_t le64(const std::uint8_t* p) {
    return le32(p) | (static_cast<std::uint64_t>(le32(p + 4)) << 32);
}
inline std::uint32_t be32(const std::uint8_t* p) {
    return (static_cast<std::uint32_t>(p[0]) << 24) | (static_cast<std::uint32_t>(p[1]) << 16) |
           (static_cast<std::uint32_t>(p[2]) << 8) | static_cast<std::uint32_t>(p[3]);
}
inline std::uint64_t be64(const std::uint8_t* p) {
    return (static_cast<std::uint64_t>(be32(p)) << 32) | be32(p + 4);
}
inline void putLe32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
inline void putBe32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}

inline bool isPowerOfTwo(std::uint64_t v) {
    // v - 1 flips the lowest set bit and those below it: 512 & 511 is 0, 768 & 767 leaves 512.
    // Zero would pass the mask, so it is ruled out first.
    return v != 0 && (v & (v - 1)) == 0;
}

} // namespace tavirel::fields
