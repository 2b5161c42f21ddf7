/*
 * Turns the printed output of mattrib, mdir and mshowfat into folder entries. parseFolder takes
 * the order and attributes from mattrib and looks up each name in a map made from mdir's lines,
 * which gives the size, the folder flag and the short name. addChains comes afterwards and matches
 * mshowfat's lines to those entries by the name as printed. The name conversions at the end go
 * between the text mtools shows and the bytes of a short name. Lines that do not have the expected
 * shape are skipped without an error.
 */
#include "core/image/MtoolsListing.h"

#include "core/FileServices.h"

#include <algorithm>
#include <charconv>
#include <iconv.h>
#include <map>
#include <sstream>

namespace tavirel {

namespace {

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) out.push_back(line);
    return out;
}

// One slash at the end is dropped first, so "/L/" gives "L" and "/" gives an empty name, which
// parseFolder skips.
std::string afterLastSlash(std::string path) {
    if (!path.empty() && path.back() == '/') path.pop_back();
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Changes ASCII letters alone, so the bytes of a UTF-8 sequence pass through whole. Both sides of
// the lookup in parseFolder go through it.
std::string upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return s;
}

std::string trimRight(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// Converts between UTF-8 and code page 850 with glibc's converters; nullopt-free: a text that
// does not convert comes back unchanged, so a name is never lost, only left as it was.
std::string convert(const std::string& text, const char* to, const char* from) {
    iconv_t cd = ::iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return text;
    std::string in = text;
    // Four bytes for each input byte is more than either direction needs (a code page 850
    // character takes at most three in UTF-8), so iconv does not run out of room.
    std::string out(text.size() * 4 + 4, '\0');
    char* inPtr = in.data();
    char* outPtr = out.data();
    std::size_t inLeft = in.size(), outLeft = out.size();
    const std::size_t rc = ::iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    ::iconv_close(cd);
    if (rc == static_cast<std::size_t>(-1)) return text;
    // iconv lowers outLeft by what it wrote; the rest of the buffer is cut off.
    out.resize(out.size() - outLeft);
    return out;
}

// What mdir tells of one entry, kept under its name in capitals until parseFolder joins it with
// mattrib's line.
struct Listed {
    std::uint64_t size = 0;
    bool directory = false;
    bool shortOnly = false;
    std::string shortName;
};

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Where the date "2026-12-20" of an mdir line starts, or npos.
std::size_t dateAt(const std::string& line) {
    // Starts at 1 because the date must have a space before it, which keeps digits inside a longer
    // word from matching. A line with dates in another form gives npos and is not listed.
    for (std::size_t p = 1; p + 10 <= line.size(); ++p) {
        if (line[p - 1] != ' ' || line[p + 4] != '-' || line[p + 7] != '-') continue;
        bool digits = true;
        for (const std::size_t k : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u})
            digits = digits && isDigit(line[p + k]);
        if (digits) return p;
    }
    return std::string::npos;
}

// "FOO      BMP    128000 2026-12-20  11:07  Foo.bmp": the short name, the size or <DIR>, the
// date and time, then the long name when the entry has one. Returns false for other lines.
bool splitMdirLine(const std::string& line, std::string& shortField, std::string& size,
                   std::string& rest) {
    const std::size_t date = dateAt(line);
    if (date == std::string::npos) return false;
    // The line is cut from the date backwards, since the short name may contain a run of spaces.
    // For the line above, `before` ends in "128000", which becomes the size, and "FOO      BMP" is
    // left.
    const std::string before = trimRight(line.substr(0, date));
    const auto sizeStart = before.find_last_of(' ');
    if (sizeStart == std::string::npos) return false;
    size = before.substr(sizeStart + 1);
    if (size != "<DIR>" && (size.empty() || !std::all_of(size.begin(), size.end(), isDigit)))
        return false;
    shortField = trimRight(before.substr(0, sizeStart));
    std::size_t p = date + 10;
    while (p < line.size() && line[p] == ' ') ++p;
    while (p < line.size() && line[p] != ' ') ++p; // the time
    // `rest` keeps its leading spaces, as parseMdir needs them to tell a long name from mere
    // padding.
    rest = line.substr(p);
    return true;
}

std::map<std::string, Listed> parseMdir(const std::string& mdirOut) {
    std::map<std::string, Listed> out;
    for (const std::string& line : lines(mdirOut)) {
        std::string shortField, size, rest;
        if (!splitMdirLine(line, shortField, size, rest)) continue;
        Listed entry;
        entry.directory = size == "<DIR>";
        // A number too large for 64 bits drops the line, and parseFolder then leaves the entry
        // out.
        if (!entry.directory &&
            std::from_chars(size.data(), size.data() + size.size(), entry.size).ec != std::errc())
            continue;
        // The short name as "NAME     EXT" is "NAME.EXT".
        const auto gap = shortField.find(' ');
        const std::string base = trimRight(shortField.substr(0, gap));
        std::string ext;
        if (gap != std::string::npos) {
            ext = shortField.substr(gap);
            // shortField has no spaces at its end, so something other than a space does follow the
            // gap: "FOO      BMP" gives "BMP" here and "FOO.BMP" below.
            ext.erase(0, ext.find_first_not_of(' '));
            ext = trimRight(ext);
        }
        entry.shortName = ext.empty() ? base : base + "." + ext;
        std::string name = entry.shortName;
        // Exactly two spaces are taken off, so a long name that itself starts with a space keeps
        // it.
        if (rest.size() > 2 && rest.compare(0, 2, "  ") == 0)
            name = rest.substr(2);
        else
            entry.shortOnly = true;
        if (name == "." || name == "..") continue;
        // The key is the long name where there is one. Should two lines give the same key, the
        // later one stands.
        out[upper(name)] = entry;
    }
    return out;
}

} // namespace

bool hasPatternCharacter(const std::string& name) noexcept {
    return name.find_first_of("*?[]") != std::string::npos;
}

bool isUtf8(const std::string& text) noexcept {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The lead byte tells the length: E3 shifted right by 4 is 14, so three bytes. A
        // continuation byte in this place matches no case and gives 0.
        const std::size_t n = c < 0x80         ? 1
                              : (c >> 5) == 6  ? 2
                              : (c >> 4) == 14 ? 3
                              : (c >> 3) == 30 ? 4
                                               : 0;
        // C0 and C1 could only start an overlong form of an ASCII character. The last test refuses
        // a sequence cut off by the end of the text and keeps the loop below in range.
        if (n == 0 || (n == 2 && c < 0xC2) || i + n > text.size()) return false;
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(text[i + k]) >> 6) != 2) return false;
        i += n;
    }
    return true;
}

// For example, the bytes 82 A0 of a code page 932 name are shown by mtools as "éá", and converting
// that to code page 850 gives 82 A0 again. Pure ASCII is the same in both and needs no converter.
std::string shortNameBytes(const std::string& shownUtf8) {
    for (const char c : shownUtf8)
        if (static_cast<unsigned char>(c) >= 0x80) return convert(shownUtf8, "CP850", "UTF-8");
    return shownUtf8;
}

// The way back: 82 cannot start a UTF-8 sequence, so the bytes 82 A0 are converted to "éá", while
// a long name that is UTF-8 already stays as it is.
std::string mtoolsText(const std::string& bytes) {
    return isUtf8(bytes) ? bytes : convert(bytes, "UTF-8", "CP850");
}

std::vector<ImageEntry> parseFolder(const std::string& mattribOut, const std::string& mdirOut) {
    const std::map<std::string, Listed> listed = parseMdir(mdirOut);
    std::vector<ImageEntry> entries;
    for (const std::string& line : lines(mattribOut)) {
        const auto path = line.find("::");
        // With "::" at column 8 or later, the columns 2 to 7 read below are sure to exist.
        if (path == std::string::npos || path < 8) continue;
        ImageEntry entry;
        entry.mtoolsName = afterLastSlash(line.substr(path + 2));
        if (entry.mtoolsName.empty() || entry.mtoolsName == "." || entry.mtoolsName == "..")
            continue;
        // mattrib prints A, S, H and R in fixed columns before the name.
        if (line[2] == 'A') entry.attributes |= Attr::Archive;
        if (line[5] == 'S') entry.attributes |= Attr::System;
        if (line[6] == 'H') entry.attributes |= Attr::Hidden;
        if (line[7] == 'R') entry.attributes |= Attr::ReadOnly;
        const auto it = listed.find(upper(entry.mtoolsName));
        // An entry mdir did not show (the volume label) is no file of ours.
        if (it == listed.end()) continue;
        if (it->second.directory) entry.attributes |= Attr::Directory;
        entry.size = it->second.size;
        entry.shortOnly = it->second.shortOnly;
        // mtools reads "[" in a name as the start of a pattern ("a[12].bmp" names a1.bmp and
        // a2.bmp); short names hold no brackets, so such an entry is named by its short name.
        entry.shown = entry.mtoolsName;
        // A long name is UTF-8 as printed; a short one was shown through code page 850 and is
        // turned back into its own bytes.
        entry.name = entry.shortOnly ? shortNameBytes(entry.shown) : entry.shown;
        // Only the name for mtools changes here; `shown` has to stay as printed because addChains
        // looks entries up by it.
        if (hasPatternCharacter(entry.shown)) entry.mtoolsName = it->second.shortName;
        entries.push_back(std::move(entry));
    }
    return entries;
}

void addChains(std::vector<ImageEntry>& entries, const std::string& mshowfatOut) {
    std::map<std::string, std::vector<ClusterRun>> chains;
    for (std::string line : lines(mshowfatOut)) {
        // "::/L/fit1.bmp <3-127> <200>": the runs are taken from the end of the line.
        std::vector<ClusterRun> runs;
        for (;;) {
            if (line.empty() || line.back() != '>') break;
            const auto open = line.rfind(" <");
            if (open == std::string::npos) break;
            // Leaves out the " <" in front and the ">" at the end: " <3-127>" gives "3-127".
            const std::string run = line.substr(open + 2, line.size() - open - 3);
            const auto dash = run.find('-');
            const char* end = run.data() + run.size();
            const char* middle = dash == std::string::npos ? end : run.data() + dash;
            std::uint32_t first = 0, last = 0;
            const auto a = std::from_chars(run.data(), middle, first);
            // The number must fill the whole text up to the dash or the end, so "12x" is no run.
            // What is not a run stays in the line as part of the name, which then matches no
            // entry.
            if (a.ec != std::errc() || a.ptr != middle) break;
            // A run without a dash is a single cluster: "200" becomes 200 to 200.
            last = first;
            if (dash != std::string::npos) {
                const auto b = std::from_chars(middle + 1, end, last);
                if (b.ec != std::errc() || b.ptr != end || last < first) break;
            }
            runs.emplace_back(first, last);
            line.erase(open);
        }
        // The runs were collected from the back, 200 before 3-127; the chain must be in the order
        // of the file's data.
        std::reverse(runs.begin(), runs.end());
        const auto path = line.find("::");
        if (path == std::string::npos || runs.empty()) continue;
        chains[afterLastSlash(line.substr(path + 2))] = std::move(runs);
    }
    for (ImageEntry& entry : entries) {
        // An entry without a line of its own, or whose line had no runs, keeps the chain it had.
        const auto it = chains.find(entry.shown);
        if (it != chains.end()) entry.chain = it->second;
    }
}

} // namespace tavirel
