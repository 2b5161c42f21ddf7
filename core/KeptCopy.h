#pragma once

#include <string>

namespace tavirel {

class FileServices;
struct Module1;

// The screen whose kept original `path` names, or -1: the copies of the logos as they were
// before this program first replaced them (logo.bmp beside logo.sys in the root, logow.bmp and
// logos.bmp in the Windows directory). Paths are compared in full and ignoring case, as the
// drive finds a name. Restore puts such a file back as the original whatever it holds, so a
// new file of that name is written only when the user says so.
int keptCopySlot(FileServices& fs, const Module1& m, const std::string& path);

} // namespace tavirel
