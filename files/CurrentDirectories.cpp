/*
 * Remembers a directory for each drive made current and lends it to parseDosPath to complete
 * relative texts.
 */
#include "files/CurrentDirectories.h"

#include "files/Ascii.h"

namespace tavirel {

DosPath CurrentDirectories::full(std::string_view text) const {
    return parseDosPath(text, drive_, [this](char drive) { return componentsOf(drive); });
}

void CurrentDirectories::makeCurrent(const DosPath& dir) {
    drive_ = dir.drive;
    dirs_[dir.drive] = dir.components;
}

std::string CurrentDirectories::of(char drive) const {
    DosPath path;
    path.drive = drive == 0 ? drive_ : upperAscii(drive);
    path.components = componentsOf(path.drive);
    return withBackslash(path.text());
}

std::vector<std::string> CurrentDirectories::componentsOf(char drive) const {
    // A drive that was not made current yet counts as being at its root; find adds no entry for
    // it.
    const auto it = dirs_.find(drive);
    return it == dirs_.end() ? std::vector<std::string>{} : it->second;
}

} // namespace tavirel
