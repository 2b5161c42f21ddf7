#pragma once

#include <string>

namespace tavirel {

class FileServices;
struct Module1;

// What a screen's logo file held before this program first replaced it.
enum class Original {
    Unknown, // not replaced by this program yet, or its copy is gone
    Copy,    // the copy kept beside the logo (logo.bmp, logow.bmp, logos.bmp)
    None,    // there was no logo file: Windows showed its own screen
};

// That a logo file was not there is noted in this file of the installation's Windows folder.
// It belongs to that disk, so it goes wherever the disk goes, whichever program folder or
// computer the disk is used from next; Windows ignores a file of its folder that it does not
// know, and among a Windows folder's files it stays out of the way.
inline constexpr const char* kOriginalsFile = "TAVLOGO.INI";

Original originalOf(FileServices& fs, const Module1& m, int slot);

// Keeps slot i's original before this program writes its logo file: a copy of the file that
// is there, made beside it, or, where there is none, a note that there was none. Once either
// exists nothing more is kept, so the copy is never of a logo this program wrote. A failure is
// a FileError: the logo file must then not be written.
void keepOriginal(FileServices& fs, const Module1& m, int slot);

// The screen whose kept copy `path` names, or -1 (logo.bmp beside logo.sys in the root,
// logow.bmp and logos.bmp in the Windows directory). Paths are compared in full and ignoring
// case, as the drive finds a name. Restore puts such a file back as the original whatever it
// holds, so a new file of that name is written only when the user says so.
int keptCopySlot(FileServices& fs, const Module1& m, const std::string& path);

} // namespace tavirel
