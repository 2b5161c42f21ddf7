/*
 * Reads and writes little-endian integers byte by byte, whatever the host's byte order or the
 * pointer's alignment.
 */
#pragma once

#include <cstdint>

namespace tavirel::fat {

// Little-endian fields of the on-disk structures.
inline std::uint32_t le16(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8);
}
inline std::uint32_t le32(const std::uint8_t* p) {
    return le16(p) | (le16(p + 2) << 16);
}
// Keeps the low 16 bits of v, so put32 can pass it whole.
inline void put16(std::uint8_t* p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}
inline void put32(std::uint8_t* p, std::uint32_t v) {
    put16(p, v);
    put16(p + 2, v >> 16);
}

} // namespace tavirel::fat
