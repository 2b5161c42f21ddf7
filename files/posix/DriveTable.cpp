/*
 * Turns drive letters into host folders and the program's own folder into a DOS path. The lookups
 * all end in pick, which entry feeds with one check per name and entries with a single read of the
 * folder, so both follow the same precedence. An empty string means there is no such drive.
 * Whether an entry leads to a usable folder is settled afterwards, by the method that needs to
 * know.
 */
#include "files/posix/DriveTable.h"

#include "files/Ascii.h"
#include "files/DosPath.h"
#include "files/FileError.h"
#include "files/posix/Descriptors.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavirel::posix {

DriveTable::DriveTable(std::string programHostDir)
    : programHostDir_(std::move(programHostDir)), drivesDir_(joinHost(programHostDir_, "drives")) {}

// Mappings are found by the letter exactly as it was given to map, and entries asks in upper case,
// so a mapping needs an upper-case key to be seen there.
template <typename Present> std::string DriveTable::pick(char letter, Present present) const {
    if (const auto it = mapped_.find(letter); it != mapped_.end()) return it->second;
    for (const char c : {lowerAscii(letter), letter})
        if (present(c)) return joinHost(drivesDir_, std::string(1, c));
    return letter == 'Z' ? std::string("/") : std::string();
}

std::string DriveTable::entry(char letter) const {
    return pick(letter, [&](char c) {
        struct stat st {};
        // lstat looks at the entry itself, so a link with a missing target still counts as a
        // drive, and root can report it as not ready instead of unavailable.
        return ::lstat(joinHost(drivesDir_, std::string(1, c)).c_str(), &st) == 0;
    });
}

std::array<std::string, 26> DriveTable::entries() const {
    // One pass over the folder instead of two lookups for each of the 26 letters.
    std::array<bool, 256> held{};
    // If the folder can't be opened, no name is marked and only mappings and Z: remain.
    if (DIR* dir = ::opendir(drivesDir_.c_str())) {
        while (const dirent* e = ::readdir(dir))
            if (e->d_name[0] != '\0' && e->d_name[1] == '\0')
                held[static_cast<unsigned char>(e->d_name[0])] = true;
        ::closedir(dir);
    }
    std::array<std::string, 26> found;
    for (std::size_t i = 0; i < found.size(); ++i)
        found[i] = pick(static_cast<char>('A' + i),
                        [&](char c) { return held[static_cast<unsigned char>(c)]; });
    return found;
}

std::string DriveTable::root(char letter) const {
    const std::string root = entry(letter);
    const std::string name = std::string(1, letter) + ":\\";
    if (root.empty()) throw FileError(ErrCode::DeviceUnavailable, name);
    struct stat st {};
    if (::stat(root.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        throw FileError(ErrCode::DiskNotReady, name);
    return root;
}

std::string DriveTable::programDirectory() const {
    std::array<char, PATH_MAX> buffer{};
    // Both sides are compared as real paths, since a link in either would defeat the prefix test.
    // The copy into a string matters because the loop reuses the buffer.
    const std::string program =
        ::realpath(programHostDir_.c_str(), buffer.data()) ? buffer.data() : programHostDir_;
    // The drive whose root is the longest prefix of the program's directory names it.
    char bestDrive = 'Z';
    std::string bestRoot = "/";
    const std::array<std::string, 26> all = entries();
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        const std::string& found = all[static_cast<std::size_t>(letter - 'A')];
        if (found.empty() || !::realpath(found.c_str(), buffer.data())) continue;
        std::string root = buffer.data();
        // The slash check keeps "/srv/dos2" from counting as inside "/srv/dos".
        const bool inside = program == root || root == "/" ||
                            (program.rfind(root, 0) == 0 && program[root.size()] == '/');
        // Strictly longer, so of two letters with the same root the earlier one wins.
        if (inside && root.size() > bestRoot.size()) {
            bestRoot = root;
            bestDrive = letter;
        }
    }
    // With root "/srv/dos" on C and program "/srv/dos/app", "/app" is left, which becomes "\app",
    // then "app", and joins as "C:\app".
    std::string rest = program.substr(std::min(bestRoot.size(), program.size()));
    std::replace(rest.begin(), rest.end(), '/', '\\');
    while (!rest.empty() && rest.front() == '\\') rest.erase(0, 1);
    return withBackslash(std::string{bestDrive, ':', '\\'} + rest);
}

std::vector<DriveInfo> DriveTable::drives() const {
    std::vector<DriveInfo> drives;
    const std::array<std::string, 26> all = entries();
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        const std::string& found = all[static_cast<std::size_t>(letter - 'A')];
        if (found.empty()) continue;
        std::array<char, PATH_MAX> buffer{};
        const ssize_t n = ::readlink(found.c_str(), buffer.data(), buffer.size() - 1);
        // readlink fails on a plain directory, which then shows its own path.
        std::string target =
            n > 0 ? std::string(buffer.data(), static_cast<std::size_t>(n)) : found;
        struct stat st {};
        const bool ready = ::stat(found.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        // A host folder has no volume label of its own; its path is the target.
        drives.push_back({letter, std::move(target), ready, {}});
    }
    return drives;
}

} // namespace tavirel::posix
