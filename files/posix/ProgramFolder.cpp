/*
 * Chooses where the program keeps its own files and makes that folder where needed. The choice is
 * a function of its arguments alone, with the environment reached through a callback;
 * programFolder supplies the real environment and the password database's home, then touches the
 * disk.
 */
#include "files/posix/ProgramFolder.h"

#include "files/posix/Descriptors.h"
#include "files/posix/PosixFileServices.h"

#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavirel::posix {

namespace {

bool absolute(const std::string& path) {
    return !path.empty() && path.front() == '/';
}

// Stops at one character, so "/" stays the root instead of becoming empty.
std::string withoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// Makes every missing folder of `path`, as mkdir -p with mode 0700 would.
void makeFolders(const std::string& path) {
    // Starts past the leading slash, so "/home/u/.config" gives "/home", "/home/u", then the whole
    // path, where find returns npos and ends the loop. Parents must come first, as mkdir makes one
    // level only.
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return;
        if (slash == std::string::npos) return;
    }
}

std::string userHome() {
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir) return entry->pw_dir;
    return {};
}

} // namespace

std::string programFolderFor(const std::string& executableDir, const EnvironmentLookup& env,
                             const std::string& home) {
    if (baseOf(withoutTrailingSlashes(executableDir)) != "bin") return executableDir;
    // The XDG base directory rules: a relative $XDG_CONFIG_HOME is ignored.
    std::string config = env("XDG_CONFIG_HOME");
    if (!absolute(config)) {
        std::string base = env("HOME");
        if (!absolute(base)) base = home;
        // With no absolute base left, the executable's folder serves even for an installed
        // program.
        if (!absolute(base)) return executableDir;
        config = joinHost(withoutTrailingSlashes(base), ".config");
    }
    return joinHost(withoutTrailingSlashes(config), "tavirel");
}

std::string programFolder() {
    const std::string executableDir = PosixFileServices::executableDirectory();
    const std::string folder = programFolderFor(
        executableDir,
        [](const char* name) {
            const char* value = std::getenv(name);
            return value ? std::string(value) : std::string();
        },
        userHome());
    // An unchanged folder is the executable's own, which needs no making.
    if (folder != executableDir) makeFolders(folder);
    return folder;
}

} // namespace tavirel::posix
