/*
 * Parses the text of MSDOS.SYS into a MsdosSys value and answers from that value. readMsdosSys
 * does the file work and lets a FileError through; the functions that take a root read the file
 * anew at each call, so nothing is cached. readBootTiming alone turns a FileError into default
 * timing.
 */
#include "core/MsdosSys.h"

#include "core/KeyValueText.h"
#include "files/Ascii.h"
#include "files/Checked.h"
#include "files/FileServices.h"

#include <algorithm>
#include <charconv>

namespace tavirel {

namespace {

// The MSDOS.SYS of Windows 95 is a short text file; anything larger is not one.
constexpr std::uint64_t kLargestMsdosSys = 64 * 1024;
// A delay longer than an hour is no delay anyone waits for; it is taken as written up to there.
constexpr int kLongestBootDelay = 3600;

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

} // namespace

std::optional<std::string> MsdosSys::option(const std::string& key) const {
    const std::string wanted = upperAscii(key);
    for (const Option& o : options)
        if (o.key == wanted) return o.value;
    return std::nullopt;
}

std::optional<std::string> MsdosSys::logoSwitchOffLine() const {
    // Looks past the first Logo line, unlike option(): "Logo=1" followed by "Logo=0" still counts
    // as off.
    for (const Option& o : options)
        if (o.key == "LOGO" && o.value == "0") return o.line;
    return std::nullopt;
}

MsdosSys readMsdosSys(FileServices& fs, const std::string& root) {
    const std::string file = root + "MSDOS.SYS";
    MsdosSys sys;
    // The size is checked before the text is read; a larger file yields no paths and no options,
    // not a failure.
    if (fs.OpenForRead(file)->size() > kLargestMsdosSys) return sys;
    const std::vector<std::string> lines = fs.ReadTextLines(file);
    const KeyValueText text = readKeyValues(lines, kMsdosSysSyntax);
    sys.hasPaths = text.hasSection("[PATHS]");
    for (const KeyValueEntry& e : text.entries) {
        if (e.section == "[PATHS]") sys.paths[e.key] = e.value;
        // A list keeps repeated keys in file order, on which option() relies; e.line indexes the
        // raw lines, so the comment survives.
        if (e.section == "[OPTIONS]")
            sys.options.push_back({e.key, e.value, trimmed(lines[e.line])});
    }
    return sys;
}

std::optional<std::string> logoSwitchOffLine(FileServices& fs, const std::string& root) {
    return readMsdosSys(fs, root).logoSwitchOffLine();
}

std::optional<std::string> bootOption(FileServices& fs, const std::string& root,
                                      const std::string& key) {
    return readMsdosSys(fs, root).option(key);
}

BootTiming readBootTiming(FileServices& fs, const std::string& root) {
    BootTiming timing;
    MsdosSys sys;
    try {
        sys = readMsdosSys(fs, root);
    } catch (const FileError&) {
        return timing;
    }
    timing.logoShown = !sys.logoSwitchOffLine();
    if (const auto value = sys.option("BootDelay")) {
        int seconds = 0;
        const char* end = value->data() + value->size();
        const auto [at, error] = std::from_chars(value->data(), end, seconds);
        // The whole value must be a number: "5s" stops before the end and keeps the default, as
        // does "-1", while "7200" becomes 3600.
        if (error == std::errc() && at == end && seconds >= 0)
            timing.bootDelay = std::chrono::seconds(std::min(seconds, kLongestBootDelay));
    }
    return timing;
}

} // namespace tavirel
