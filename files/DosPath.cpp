/*
 * Turns DOS path texts into a drive letter and a list of components, and back, and compares names
 * without regard to ASCII case. parseDosPath settles the drive first, because the starting
 * directory it asks for depends on it, then applies the parts in order.
 */
#include "files/DosPath.h"

#include "files/Ascii.h"
#include "files/FileError.h"

namespace tavirel {

namespace {
bool isSeparator(char c) noexcept {
    return c == '\\' || c == '/';
}
} // namespace

std::string DosPath::text() const {
    std::string out{drive, ':', '\\'};
    for (std::size_t i = 0; i < components.size(); ++i) {
        if (i) out += '\\';
        out += components[i];
    }
    return out;
}

DosPath parseDosPath(std::string_view text, char currentDrive, const CurrentDirOf& currentDirOf) {
    if (text.find('\0') != std::string_view::npos) throw FileError(ErrCode::BadFileName);
    DosPath path;
    std::string_view rest = text;
    if (rest.size() >= 2 && rest[1] == ':') {
        path.drive = upperAscii(rest[0]);
        rest.remove_prefix(2);
    } else {
        path.drive = currentDrive;
    }
    if (path.drive < 'A' || path.drive > 'Z')
        throw FileError(ErrCode::BadFileName, std::string(text));

    // "D:X" goes on from D's directory, "D:\X" from the root: with D at \A they give D:\A\X and
    // D:\X.
    if (rest.empty() || !isSeparator(rest.front())) path.components = currentDirOf(path.drive);

    std::size_t pos = 0;
    // Empty parts from doubled or trailing separators are dropped, so "A\\B\" gives A and B; pos
    // passes rest.size() after the last part, which ends the loop.
    while (pos <= rest.size()) {
        std::size_t end = pos;
        while (end < rest.size() && !isSeparator(rest[end])) ++end;
        const std::string_view part = rest.substr(pos, end - pos);
        if (part == "..") {
            if (!path.components.empty()) path.components.pop_back();
        } else if (!part.empty() && part != ".") {
            path.components.emplace_back(part);
        }
        pos = end + 1;
    }
    return path;
}

std::string withBackslash(std::string dir) {
    if (dir.empty() || dir.back() != '\\') dir += '\\';
    return dir;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) noexcept {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (upperAscii(a[i]) != upperAscii(b[i])) return false;
    return true;
}

// On a mismatch the last "*" takes one more character and matching resumes behind it. "*.BMP" on
// "A.B.BMP" first fits ".B", fails on "." against "M", and starts again until the star covers
// "A.B".
bool matchesWildcard(std::string_view pattern, std::string_view name) noexcept {
    // Iterative match with one backtrack point for the last "*": linear in practice.
    std::size_t p = 0, n = 0, starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() &&
            (pattern[p] == '?' || upperAscii(pattern[p]) == upperAscii(name[n]))) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (starP != std::string_view::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

} // namespace tavirel
