#include "files/fat/Names.h"

#include "files/Ascii.h"
#include "files/fat/CodePage932.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace tavirel::fat {

namespace {

// Bytes that no file name may hold, long or short.
bool forbidden(unsigned char c) {
    return c < 0x20 || c == 0x7F || std::strchr("\"*/:<>?\\|", c) != nullptr;
}

// Printable ASCII that a short name may hold besides letters and digits.
bool shortPunctuation(unsigned char c) {
    return std::strchr("!#$%&'()-@^_`{}~", c) != nullptr;
}

bool validShortByte(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c >= 0x80 ||
           (c != 0 && shortPunctuation(c));
}

bool plainName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    if (name.back() == '.' || name.back() == ' ') return false; // Windows would strip them
    return std::none_of(name.begin(), name.end(),
                        [](char c) { return forbidden(static_cast<unsigned char>(c)); });
}

std::string foldText(std::string_view name, bool twoByte) {
    std::string out(name);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const auto c = static_cast<unsigned char>(out[i]);
        if (twoByte && isLeadByte(c)) {
            ++i;
            continue;
        }
        out[i] = upperAscii(out[i]);
    }
    return out;
}

// Splits "base.ext" at its last dot (none: no extension).
std::pair<std::string, std::string> splitExtension(std::string_view name) {
    const auto dot = name.rfind('.');
    if (dot == std::string_view::npos) return {std::string(name), {}};
    return {std::string(name.substr(0, dot)), std::string(name.substr(dot + 1))};
}

ShortName padded(std::string_view base, std::string_view ext) {
    ShortName out;
    out.fill(' ');
    std::copy(base.begin(), base.end(), out.begin());
    std::copy(ext.begin(), ext.end(), out.begin() + 8);
    if (out[0] == 0xE5) out[0] = 0x05;
    return out;
}

// A short name in code page 932 given as its bytes: base of 1 to 8 bytes, extension of up to
// 3, no two-byte character split, every byte one a short name may hold.
std::optional<NewNames> shortOnly(std::string_view name) {
    std::string base, ext;
    bool inExt = false;
    bool lower[2] = {false, false}, upper[2] = {false, false}; // name part, extension
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        std::string& part = inExt ? ext : base;
        if (isLeadByte(c)) {
            if (i + 1 >= name.size()) return std::nullopt;
            const auto t = static_cast<unsigned char>(name[i + 1]);
            if (t < 0x40 || t == 0x7F || t > 0xFC) return std::nullopt;
            part += name.substr(i, 2);
            ++i;
            continue;
        }
        if (c == '.') {
            if (inExt) return std::nullopt;
            inExt = true;
            continue;
        }
        lower[inExt] = lower[inExt] || (c >= 'a' && c <= 'z');
        upper[inExt] = upper[inExt] || (c >= 'A' && c <= 'Z');
        const char u = upperAscii(static_cast<char>(c));
        if (!validShortByte(static_cast<unsigned char>(u))) return std::nullopt;
        part += u;
    }
    if (base.empty() || base.size() > 8 || ext.size() > 3 || (inExt && ext.empty()))
        return std::nullopt;
    NewNames made;
    made.shortName = padded(base, ext);
    // Mixed case cannot be kept without a long name; FAT ignores case, so it is upper case.
    if (lower[0] && !upper[0]) made.caseBits |= kLowerBase;
    if (lower[1] && !upper[1]) made.caseBits |= kLowerExt;
    return made;
}

// Windows upper-cases a name before it makes the short name of it; besides ASCII these are
// the lower-case letters that code page 932 holds: full-width Latin, Greek, Cyrillic and the
// small Roman numerals.
char32_t upperForShortName(char32_t c) {
    if ((c >= 0xFF41 && c <= 0xFF5A) || (c >= 0x03B1 && c <= 0x03C9 && c != 0x03C2) ||
        (c >= 0x0430 && c <= 0x044F))
        return c - 0x20;
    if (c == 0x03C2) return 0x03A3; // final sigma
    if (c == 0x0451) return 0x0401;
    if (c >= 0x2170 && c <= 0x2179) return c - 0x10;
    return c;
}

// The characters of a long name as a short name holds them, one or two bytes each: ASCII
// letters in upper case, spaces dropped, any other character in its code page 932 bytes, as
// a Japanese Windows writes it, and as "_" what a short name or code page 932 cannot hold.
// `lossy` tells whether anything was dropped or replaced.
std::vector<std::string> shortCharacters(std::string_view part, bool& lossy) {
    std::vector<std::string> out;
    std::u16string wide;
    if (!toUtf16(part, wide)) {
        lossy = true;
        return out;
    }
    for (std::size_t i = 0; i < wide.size(); ++i) {
        char32_t c = wide[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < wide.size()) {
            c = 0x10000 + ((c - 0xD800) << 10) + (char32_t{wide[i + 1]} - 0xDC00);
            ++i;
        }
        if (c == ' ') {
            lossy = true;
            continue;
        }
        if (c < 0x80) {
            const char u = upperAscii(static_cast<char>(c));
            if (validShortByte(static_cast<unsigned char>(u))) {
                out.emplace_back(1, u);
            } else {
                out.emplace_back("_");
                lossy = true;
            }
            continue;
        }
        const int code = toCodePage932(upperForShortName(c));
        if (code < 0) {
            out.emplace_back("_");
            lossy = true;
        } else if (code < 0x100) {
            out.emplace_back(1, static_cast<char>(code));
        } else {
            out.push_back({static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)});
        }
    }
    return out;
}

// The characters that fit in `limit` bytes, a two-byte character never cut in two.
std::string firstBytes(const std::vector<std::string>& characters, std::size_t limit, bool& lossy) {
    std::string out;
    for (const std::string& c : characters) {
        if (out.size() + c.size() > limit) {
            lossy = true;
            break;
        }
        out += c;
    }
    return out;
}

} // namespace

bool isLeadByte(std::uint8_t b) noexcept {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

bool toUtf16(std::string_view utf8, std::u16string& out) {
    out.clear();
    for (std::size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        std::uint32_t cp = 0;
        std::size_t n = 0;
        if (c < 0x80) {
            cp = c;
            n = 1;
        } else if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1Fu;
            n = 2;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0Fu;
            n = 3;
        } else if ((c & 0xF8) == 0xF0) {
            cp = c & 0x07u;
            n = 4;
        } else {
            return false;
        }
        if (i + n > utf8.size()) return false;
        for (std::size_t k = 1; k < n; ++k) {
            const auto t = static_cast<unsigned char>(utf8[i + k]);
            if ((t & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (t & 0x3Fu);
        }
        // Overlong forms, surrogates and values beyond Unicode are not UTF-8.
        static constexpr std::uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < kLeast[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
        i += n;
    }
    return true;
}

bool toUtf8(std::u16string_view utf16, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        std::uint32_t cp = utf16[i];
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            if (i + 1 >= utf16.size() || utf16[i + 1] < 0xDC00 || utf16[i + 1] > 0xDFFF)
                return false;
            cp = 0x10000 + ((cp - 0xD800) << 10) + (std::uint32_t{utf16[i + 1]} - 0xDC00);
            ++i;
        } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
            return false;
        }
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return true;
}

std::string shortNameText(const ShortName& name, std::uint8_t caseBits) {
    std::string base(reinterpret_cast<const char*>(name.data()), 8);
    std::string ext(reinterpret_cast<const char*>(name.data()) + 8, 3);
    if (!base.empty() && static_cast<unsigned char>(base[0]) == 0x05) base[0] = '\xE5';
    while (!base.empty() && base.back() == ' ') base.pop_back();
    while (!ext.empty() && ext.back() == ' ') ext.pop_back();
    const auto lower = [](std::string& part) {
        for (std::size_t i = 0; i < part.size(); ++i) {
            if (isLeadByte(static_cast<std::uint8_t>(part[i]))) {
                ++i;
                continue;
            }
            part[i] = lowerAscii(part[i]);
        }
    };
    if (caseBits & kLowerBase) lower(base);
    if (caseBits & kLowerExt) lower(ext);
    return ext.empty() ? base : base + "." + ext;
}

std::uint8_t lfnChecksum(const ShortName& name) noexcept {
    std::uint8_t sum = 0;
    for (const std::uint8_t c : name)
        sum = static_cast<std::uint8_t>(((sum & 1) << 7) + (sum >> 1) + c);
    return sum;
}

std::string foldLong(std::string_view name) {
    return foldText(name, false);
}

std::string foldShort(std::string_view name) {
    return foldText(name, true);
}

std::optional<NewNames> makeNames(std::string_view name,
                                  const std::function<bool(const ShortName&)>& taken) {
    if (!plainName(name)) return std::nullopt;
    NewNames made;
    if (!toUtf16(name, made.longName)) {
        std::optional<NewNames> only = shortOnly(name);
        if (only && taken(only->shortName)) return std::nullopt;
        return only;
    }
    if (made.longName.size() > 255) return std::nullopt;

    // The short name: the long one's characters a short name may hold, name part and
    // extension cut to 8 and 3; a numbered tail ("~1") where that lost anything or is taken.
    std::string_view rest = name;
    bool lossy = false;
    while (!rest.empty() && rest.front() == '.') {
        rest.remove_prefix(1);
        lossy = true;
    }
    auto [baseText, extText] = splitExtension(rest);
    // Dots inside the name part are dropped, as Windows drops them.
    if (baseText.find('.') != std::string::npos) {
        baseText.erase(std::remove(baseText.begin(), baseText.end(), '.'), baseText.end());
        lossy = true;
    }
    const std::vector<std::string> baseCharacters = shortCharacters(baseText, lossy);
    std::string base = firstBytes(baseCharacters, 8, lossy);
    std::string ext = firstBytes(shortCharacters(extText, lossy), 3, lossy);
    if (base.empty()) {
        base = "_";
        lossy = true;
    }
    made.shortName = padded(base, ext);
    const std::string asShort = ext.empty() ? base : base + "." + ext;
    if (!lossy && !taken(made.shortName)) {
        // An upper-case 8.3 name needs nothing more.
        if (asShort == std::string(name)) made.longName.clear();
        return made;
    }
    for (int n = 1; n < 1000000; ++n) {
        const std::string tail = "~" + std::to_string(n);
        bool cut = false;
        const std::string stem =
            baseCharacters.empty() ? "_" : firstBytes(baseCharacters, 8 - tail.size(), cut);
        made.shortName = padded(stem + tail, ext);
        if (!taken(made.shortName)) return made;
    }
    return std::nullopt;
}

} // namespace tavirel::fat
