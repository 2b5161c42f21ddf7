#include "core/Settings.h"

#include "core/KeyValueText.h"
#include "files/Ascii.h"
#include "files/DosPath.h"
#include "files/FileServices.h"
#include "files/Wording.h"

#include <array>
#include <limits>
#include <vector>

namespace tavirel {

namespace {

// One row per line of the file: how it is written, the key as SplitKey gives it, what reading
// the value does (nothing for the root, which the start-up finds itself) and where the written
// value comes from. A new setting is one more row.
using Assignments = std::array<std::string, kSlotCount>;

struct SettingKey {
    const char* written;
    const char* matched;
    void (*load)(Module1&, Assignments&, const std::string& value);
    const std::string& (*saved)(const Module1&);
    bool always; // else written only when it has a value
};

template <std::size_t Slot>
void loadSlot(Module1& m, Assignments& assignments, const std::string& value) {
    m.BmpFiles[Slot] = value;
    assignments[Slot] = value;
}
template <std::size_t Slot> const std::string& savedSlot(const Module1& m) {
    return m.BmpFiles[Slot];
}

// The six lines, in the order in which they are written, and the disk chosen when none was
// found, after them where there is one: a line that an older Tavirel reads past.
// clang-format off
constexpr std::array<SettingKey, 7> kKeys{{
    //  written                  matched             load                                          saved
    {"RootDirectory = ",    "ROOTDIRECTORY",    nullptr,
        [](const Module1& m) -> const std::string& { return m.RootDirectory; }, true},
    {"WindowsDirectory = ", "WINDOWSDIRECTORY", [](Module1& m, Assignments&, const std::string& v) { m.WindowsDirectory = withBackslash(v); },
        [](const Module1& m) -> const std::string& { return m.WindowsDirectory; }, true},
    {"RecentDirectory = ",  "RECENTDIRECTORY",  [](Module1& m, Assignments&, const std::string& v) { m.RecentDirectory = withBackslash(v); },
        [](const Module1& m) -> const std::string& { return m.RecentDirectory; }, true},
    {"StartBmpFile = ",     "STARTBMPFILE",     loadSlot<0>, savedSlot<0>, true},
    {"WaitBmpFile = ",      "WAITBMPFILE",      loadSlot<1>, savedSlot<1>, true},
    {"ShutOutBmpFile = ",   "SHUTOUTBMPFILE",   loadSlot<2>, savedSlot<2>, true},
    {"WindowsDisk = ",      "WINDOWSDISK",      [](Module1& m, Assignments&, const std::string& v) { m.windowsDisk = v; },
        [](const Module1& m) -> const std::string& { return m.windowsDisk; }, false},
}};
// clang-format on

constexpr std::size_t kWindowsDirectoryBuffer = 50;

std::string windowsDirectory(FileServices& fs) {
    std::string buffer;
    std::size_t n = fs.GetWindowsDirectoryA(buffer, kWindowsDirectoryBuffer);
    // A directory too long for the buffer is asked for again with the size the call named.
    if (n >= kWindowsDirectoryBuffer) n = fs.GetWindowsDirectoryA(buffer, n + 1);
    return withBackslash(buffer.substr(0, n));
}

void loadDefaults(FileServices& fs, Module1& m) {
    m.WindowsDirectory = windowsDirectory(fs);
    m.RecentDirectory = fs.ProgramDirectory();
    m.BmpFiles = {};
    m.windowsDisk.clear();
}

} // namespace

// A tab is not a blank and stays; an "=" beyond a 16-bit position makes no setting.
std::string SplitKey(std::string& text) {
    return splitKeyValue(text, kSettingsSyntax);
}

bool LoadData(FileServices& fs, Module1& m, Assignments& assignments) {
    if (!isPresent(fs, kSettingsFile)) {
        loadDefaults(fs, m);
        return false;
    }
    std::vector<std::string> lines;
    try {
        lines = fs.ReadTextLines(kSettingsFile);
    } catch (const FileError&) {
        // A settings file that cannot be read counts as no settings file.
        loadDefaults(fs, m);
        return false;
    }
    for (std::string& line : lines) {
        const std::string key = SplitKey(line);
        for (const SettingKey& entry : kKeys)
            if (entry.load && key == entry.matched) entry.load(m, assignments, line);
    }
    return true;
}

void SaveData(FileServices& fs, const Module1& m) {
    std::vector<std::string> lines;
    for (const SettingKey& entry : kKeys)
        if (entry.always || !entry.saved(m).empty())
            lines.push_back(entry.written + entry.saved(m));
    fs.WriteTextLines(kSettingsFile, lines);
}

std::string settingsPath(FileServices& fs) {
    try {
        return fs.FullPath(kSettingsFile);
    } catch (const FileError&) {
        return kSettingsFile;
    }
}

std::string settingsFailureText(FileServices& fs, const FileError& failure,
                                const Translate& language) {
    return fillIn(
        language(TAVIREL_TEXT("core", "設定ファイル %1 に書き込めませんでした（ErrCode=%2)。")),
        {settingsPath(fs), std::to_string(failure.code())});
}

} // namespace tavirel
