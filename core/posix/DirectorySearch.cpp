/*
 * Lists host folders the way a DOS program expects to see them, once for files and once for
 * folders. Both functions walk the folder with readdir, drop names that begin with a dot (which
 * covers "." and "..") and settle by stat what the entry type leaves open. They differ on failure:
 * normalFiles returns an empty list, subdirectories throws.
 */
#include "core/posix/DirectorySearch.h"

#include "core/DosPath.h"
#include "core/FileError.h"
#include "core/NameOrder.h"
#include "core/posix/Descriptors.h"
#include "core/posix/DosAttributes.h"

#include <dirent.h>
#include <sys/stat.h>

namespace tavirel::posix {

std::vector<std::string> normalFiles(const std::string& dirHost, const std::string& wildcard) {
    // Looked up once for the folder, which spares a statfs for every file in it.
    const AttributeKeeper keeper = keeperOf(dirHost);
    std::vector<std::string> names;
    DIR* dir = ::opendir(dirHost.c_str());
    if (!dir) return names;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.empty() || name.front() == '.' || name.find('\\') != std::string::npos) continue;
        if (!matchesWildcard(wildcard, name)) continue;
        const std::string host = joinHost(dirHost, name);
        // A link or an entry of unknown type is followed by stat, so a link to a regular file
        // counts as one.
        if (entry->d_type != DT_REG) {
            struct stat st {};
            if (::stat(host.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        }
        // Comes last because it may have to open the file, so only names that match pay for it.
        if (isHiddenOrSystem(host, name, keeper)) continue;
        names.push_back(name);
    }
    ::closedir(dir);
    return names;
}

std::vector<std::string> subdirectories(const std::string& host, const std::string& dos) {
    DIR* handle = ::opendir(host.c_str());
    if (!handle) throwErrno(dos);
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(handle)) {
        const std::string name = entry->d_name;
        if (name.empty() || name.front() == '.' || name.find('\\') != std::string::npos) continue;
        if (entry->d_type != DT_DIR) {
            struct stat st {};
            // Just links and unknown types can still turn out to be folders; other types are
            // dropped without a stat.
            if (entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN) continue;
            if (::stat(joinHost(host, name).c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) continue;
        }
        names.push_back(name);
    }
    ::closedir(handle);
    // A directory list box shows its subdirectories sorted, ignoring case.
    sortIgnoringCase(names);
    return names;
}

} // namespace tavirel::posix
