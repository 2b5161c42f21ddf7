#pragma once

#include <string>

namespace tavirel {

// Maps a GetLastError value onto the program's error numbers (the counterpart of the errno
// table in files/FileError.cpp).
int codeFromWin32Error(unsigned long err) noexcept;

} // namespace tavirel
