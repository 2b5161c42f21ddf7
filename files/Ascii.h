#pragma once

#include <algorithm>
#include <string>
#include <string_view>

namespace tavirel {

// Case as FAT file systems and the settings keys know it: the ASCII letters only; every other
// byte (a Shift-JIS lead byte among them) is left as it is.
constexpr char upperAscii(char c) noexcept {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
constexpr char lowerAscii(char c) noexcept {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
inline std::string upperAscii(std::string text) {
    for (char& c : text) c = upperAscii(c);
    return text;
}
inline bool lessIgnoringCase(std::string_view a, std::string_view b) noexcept {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return static_cast<unsigned char>(lowerAscii(x)) <
               static_cast<unsigned char>(lowerAscii(y));
    });
}

} // namespace tavirel
