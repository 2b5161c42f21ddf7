#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tavirel::fat {

// How names are handed around: a file with a long name is known by it as UTF-8; a file with a
// short name only is known by the short name's own bytes (the disk's OEM code page, 932 on a
// Japanese Windows), with the NT lower-case bits applied. Either name finds the file.

// The short name as stored in its entry: eight bytes of name and three of extension, padded
// with spaces; a first byte 0x05 stands for 0xE5.
using ShortName = std::array<std::uint8_t, 11>;
inline constexpr std::uint8_t kLowerBase = 0x08; // NT: the name part is lower case
inline constexpr std::uint8_t kLowerExt = 0x10;  // NT: the extension is lower case

// Code page 932: whether `b` is the first byte of a two-byte character.
bool isLeadByte(std::uint8_t b) noexcept;

// UTF-8 to UTF-16 and back; false for input that is not valid UTF-8 (or UTF-16).
bool toUtf16(std::string_view utf8, std::u16string& out);
bool toUtf8(std::u16string_view utf16, std::string& out);

// "NAME.EXT" as the short entry shows it, the case bits applied.
std::string shortNameText(const ShortName& name, std::uint8_t caseBits);
std::uint8_t lfnChecksum(const ShortName& name) noexcept;

// Names folded for comparing, as FAT compares them: ASCII letters in upper case, every other
// byte as it is. In a short name the second byte of a two-byte character is never folded.
std::string foldLong(std::string_view name);
std::string foldShort(std::string_view name);

// What a new file of `name` gets: a long name (a UTF-8 name) with a short name made from it,
// or, for a name that is not UTF-8 but a valid 8.3 name in code page 932, that short name
// alone with its bytes. `taken` tells which short names the folder already holds.
struct NewNames {
    ShortName shortName{};
    std::uint8_t caseBits = 0;
    std::u16string longName; // empty: the short name alone
};
std::optional<NewNames> makeNames(std::string_view name,
                                  const std::function<bool(const ShortName&)>& taken);

} // namespace tavirel::fat
