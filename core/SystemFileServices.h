#pragma once

// The file services of the platform the program is built for.
#ifdef _WIN32
#include "core/win32/Win32FileServices.h"
namespace tavirel {
using SystemFileServices = Win32FileServices;
}
#else
#include "core/posix/PosixFileServices.h"
namespace tavirel {
using SystemFileServices = PosixFileServices;
}
#endif
