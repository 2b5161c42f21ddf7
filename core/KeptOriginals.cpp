#include "core/KeptOriginals.h"

#include "core/KeyValueText.h"
#include "core/Screens.h"
#include "files/Ascii.h"
#include "files/FileError.h"
#include "files/FileServices.h"

#include <vector>

namespace tavirel {

namespace {

// The notes: a comment that says what the file is, then one line a logo file that was not
// there ("LOGO.SYS = none").
constexpr const char* kHeading =
    "; Tavirel: the logo files that were not there before Tavirel first wrote them.";
constexpr const char* kNone = "none";

// Any file of the name counts, hidden or system too: the original is never replaced.
bool exists(FileServices& fs, const std::string& path) {
    return fs.FindFirstFileA(path) > -1;
}

std::string notesPath(const Module1& m) {
    return m.WindowsDirectory + kOriginalsFile;
}

std::string logoName(int slot) {
    return upperAscii(kSlots[static_cast<std::size_t>(slot)].logoFile);
}

// The lines of the notes; none where there is no file yet. A file that is there but cannot be
// read fails: a note that cannot be read must not be taken for no note.
std::vector<std::string> readNotes(FileServices& fs, const Module1& m) {
    if (!exists(fs, notesPath(m))) return {};
    return fs.ReadTextLines(notesPath(m));
}

bool notedNone(const std::vector<std::string>& notes, int slot) {
    for (const KeyValueEntry& e : readKeyValues(notes, kNotesSyntax).entries)
        if (e.key == logoName(slot) && upperAscii(e.value) == upperAscii(kNone)) return true;
    return false;
}

// The path in full ("C:\WINDOWS\LOGOW.BMP" for "logow.bmp" in C:\WINDOWS), upper case.
std::string comparable(FileServices& fs, const std::string& path) {
    try {
        return upperAscii(fs.FullPath(path));
    } catch (const FileError&) {
        return upperAscii(path);
    }
}

} // namespace

Original originalOf(FileServices& fs, const Module1& m, int slot) {
    if (exists(fs, logoBackup(m, slot))) return Original::Copy;
    try {
        if (notedNone(readNotes(fs, m), slot)) return Original::None;
    } catch (const FileError&) {
    }
    return Original::Unknown;
}

void keepOriginal(FileServices& fs, const Module1& m, int slot) {
    const std::string logo = logoTarget(m, slot);
    const std::string backup = logoBackup(m, slot);
    if (exists(fs, backup)) return;
    std::vector<std::string> notes = readNotes(fs, m);
    if (notedNone(notes, slot)) return;
    if (exists(fs, logo)) return fs.FileCopy(logo, backup, CopyMode::NoReplace);
    if (notes.empty()) notes.push_back(kHeading);
    notes.push_back(logoName(slot) + " = " + kNone);
    fs.WriteTextLines(notesPath(m), notes);
}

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
