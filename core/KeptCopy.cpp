#include "core/KeptCopy.h"

#include "core/Ascii.h"
#include "core/FileError.h"
#include "core/FileServices.h"
#include "core/LogoFiles.h"

namespace tavirel {

namespace {

// The path in full ("C:\WINDOWS\LOGOW.BMP" for "logow.bmp" in C:\WINDOWS), upper case.
std::string comparable(FileServices& fs, const std::string& path) {
    try {
        return upperAscii(fs.FullPath(path));
    } catch (const FileError&) {
        return upperAscii(path);
    }
}

} // namespace

int keptCopySlot(FileServices& fs, const Module1& m, const std::string& path) {
    const std::string wanted = comparable(fs, path);
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const std::string copy = logoBackup(m, slot);
        // No root or Windows directory found: that screen keeps no copy anywhere.
        if (copy.size() <= std::string(kSlots[static_cast<std::size_t>(slot)].backupFile).size())
            continue;
        if (comparable(fs, copy) == wanted) return slot;
    }
    return -1;
}

} // namespace tavirel
