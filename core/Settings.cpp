#include "core/Settings.h"

#include "core/Checked.h"
#include "core/DosPath.h"
#include "core/FileServices.h"
#include "core/MainWindowPort.h"
#include "core/Module1.h"

#include <array>
#include <limits>
#include <vector>

namespace tavirel {

namespace {

enum class Item { Root, Windows, Recent, Slot0, Slot1, Slot2 };

struct SettingKey {
    const char* written; // how the line starts in the file
    const char* matched; // the key as SplitKey gives it
    Item item;
};

// The six lines, in the order in which they are written.
// clang-format off
constexpr std::array<SettingKey, 6> kKeys{{
    //  written                  matched             item
    {"RootDirectory = ",    "ROOTDIRECTORY",    Item::Root},
    {"WindowsDirectory = ", "WINDOWSDIRECTORY", Item::Windows},
    {"RecentDirectory = ",  "RECENTDIRECTORY",  Item::Recent},
    {"StartBmpFile = ",     "STARTBMPFILE",     Item::Slot0},
    {"WaitBmpFile = ",      "WAITBMPFILE",      Item::Slot1},
    {"ShutOutBmpFile = ",   "SHUTOUTBMPFILE",   Item::Slot2},
}};
// clang-format on

constexpr std::size_t kWindowsDirectoryBuffer = 50;

// Trims blanks only; a tab is not a blank and stays.
std::string trimBlanks(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string upperAscii(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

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
}

} // namespace

std::string SplitKey(std::string& text) {
    const auto equals = text.find('=');
    if (equals == std::string::npos) return {};
    // The position is a 16-bit count: a line whose "=" lies further out is not a setting.
    if (equals + 1 > static_cast<std::size_t>(std::numeric_limits<std::int16_t>::max())) return {};
    std::string key = upperAscii(trimBlanks(text.substr(0, equals)));
    text = trimBlanks(text.substr(equals + 1));
    return key;
}

void LoadData(FileServices& fs, Module1& m, MainWindowPort& window) {
    if (!isPresent(fs, kSettingsFile)) return loadDefaults(fs, m);
    std::vector<std::string> lines;
    try {
        lines = fs.ReadTextLines(kSettingsFile);
    } catch (const FileError&) {
        // A settings file that cannot be read counts as no settings file.
        return loadDefaults(fs, m);
    }
    for (std::string& line : lines) {
        const std::string key = SplitKey(line);
        for (const SettingKey& entry : kKeys) {
            if (key != entry.matched) continue;
            switch (entry.item) {
            case Item::Root:
                break; // the start-up finds the root itself
            case Item::Windows:
                m.WindowsDirectory = withBackslash(line);
                break;
            case Item::Recent:
                m.RecentDirectory = withBackslash(line);
                break;
            case Item::Slot0:
            case Item::Slot1:
            case Item::Slot2: {
                const int slot = static_cast<int>(entry.item) - static_cast<int>(Item::Slot0);
                m.BmpFiles[static_cast<std::size_t>(slot)] = line;
                window.SetAssignment(slot, line);
                break;
            }
            }
        }
    }
}

void SaveData(FileServices& fs, const Module1& m) {
    const auto value = [&](Item item) -> const std::string& {
        switch (item) {
        case Item::Root:
            return m.RootDirectory;
        case Item::Windows:
            return m.WindowsDirectory;
        case Item::Recent:
            return m.RecentDirectory;
        default:
            return m.BmpFiles[static_cast<std::size_t>(item) - 3];
        }
    };
    std::vector<std::string> lines;
    for (const SettingKey& entry : kKeys) lines.push_back(entry.written + value(entry.item));
    ignoringFailure([&] { fs.WriteTextLines(kSettingsFile, lines); });
}

} // namespace tavirel
