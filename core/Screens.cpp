/*
 * Builds the paths of a slot's logo and its backup from one folder choice, so both lie side by
 * side.
 */
#include "core/Screens.h"

namespace tavirel {

namespace {
const std::string& folderOf(const Module1& m, int slot) {
    // The folder must end in "\": "C:\" gives "C:\logo.sys".
    return kSlots[static_cast<std::size_t>(slot)].inRootDirectory ? m.RootDirectory
                                                                  : m.WindowsDirectory;
}
} // namespace

std::string logoTarget(const Module1& m, int slot) {
    return folderOf(m, slot) + kSlots[static_cast<std::size_t>(slot)].logoFile;
}

std::string logoBackup(const Module1& m, int slot) {
    return folderOf(m, slot) + kSlots[static_cast<std::size_t>(slot)].backupFile;
}

} // namespace tavirel
