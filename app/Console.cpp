#include "app/Console.h"

#include <cstdio>

#ifdef _WIN32
#include <windows.h>
#endif

namespace tavirel {

#ifdef _WIN32

namespace {

// A handle to write to: a console, a file or a pipe; not one left over from a console the
// process does not have.
bool usable(DWORD which) {
    const HANDLE handle = ::GetStdHandle(which);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
           ::GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

bool isConsole(DWORD which) {
    DWORD mode = 0;
    return ::GetConsoleMode(::GetStdHandle(which), &mode) != 0;
}

} // namespace

CommandConsole::CommandConsole() {
    const bool out = usable(STD_OUTPUT_HANDLE), err = usable(STD_ERROR_HANDLE);
    bool attached = false;
    if ((!out || !err) && ::AttachConsole(ATTACH_PARENT_PROCESS)) {
        attached = true;
        if (!out) static_cast<void>(std::freopen("CONOUT$", "w", stdout));
        if (!err) static_cast<void>(std::freopen("CONOUT$", "w", stderr));
    }
    if (attached || isConsole(STD_OUTPUT_HANDLE) || isConsole(STD_ERROR_HANDLE)) {
        previousCodePage_ = ::GetConsoleOutputCP();
        ::SetConsoleOutputCP(CP_UTF8);
    }
}

CommandConsole::~CommandConsole() {
    std::fflush(stdout);
    std::fflush(stderr);
    if (previousCodePage_ != 0) ::SetConsoleOutputCP(previousCodePage_);
}

#else

CommandConsole::CommandConsole() = default;
CommandConsole::~CommandConsole() {
    std::fflush(stdout);
    std::fflush(stderr);
}

#endif

} // namespace tavirel
