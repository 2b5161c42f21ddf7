#pragma once

// The file services of the platform the program is built for.
#ifdef _WIN32
#include "files/win32/Win32FileServices.h"
namespace tavirel {
using SystemFileServices = Win32FileServices;
}
#else
#include "files/posix/PosixFileServices.h"
namespace tavirel {
using SystemFileServices = PosixFileServices;
}
#endif
