/*
 * Looks up Wine's extra kernel32 exports at run time, so the program also loads on a Windows
 * without them. Finding the first export is the test for Wine; unixName and startHost call theirs
 * without checking for null, so callers must ask underWine first.
 */
#include "tests/support/WineHost.h"

#include <stdexcept>
#include <windows.h>

namespace tavirel::test {

namespace fs = std::filesystem;

namespace {

// Wine's own calls, present only when running under it.
using UnixNameOf = char*(__cdecl*)(const wchar_t*);
using DosNameOf = wchar_t*(__cdecl*)(const char*);

// Null when the export is absent. The caller's Function type must match the export, since the cast
// checks nothing.
template <typename Function> Function wineCall(const char* name) {
    const HMODULE kernel = ::GetModuleHandleA("kernel32.dll");
    const FARPROC call = kernel ? ::GetProcAddress(kernel, name) : nullptr;
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(call));
}

} // namespace

bool underWine() {
    return wineCall<UnixNameOf>("wine_get_unix_file_name") != nullptr;
}

std::string unixName(const fs::path& path) {
    char* name = wineCall<UnixNameOf>("wine_get_unix_file_name")(path.wstring().c_str());
    if (!name) throw std::runtime_error("no host name for " + path.string());
    // Copied first, because the buffer goes back to the process heap next.
    std::string out = name;
    ::HeapFree(::GetProcessHeap(), 0, name);
    return out;
}

// argv must not be empty; its first entry is the program's Linux path and also the first word of
// the command line.
void startHost(const std::vector<std::string>& argv) {
    wchar_t* program = wineCall<DosNameOf>("wine_get_dos_file_name")(argv.front().c_str());
    if (!program) throw std::runtime_error("no DOS name for " + argv.front());
    std::wstring line;
    for (const std::string& arg : argv) {
        // Wine hands the words over as they stand, without taking quotes away.
        if (arg.find_first_of(" \t\"") != std::string::npos)
            throw std::runtime_error("a blank in " + arg);
        if (!line.empty()) line += L' ';
        line += fs::path(arg).wstring();
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // CreateProcessW may write to the command line, hence the mutable buffer.
    const BOOL started = ::CreateProcessW(program, line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                          nullptr, &startup, &process);
    ::HeapFree(::GetProcessHeap(), 0, program);
    if (!started) throw std::runtime_error("cannot run " + argv.front());
    // A successful start may still leave these handles null.
    if (process.hThread) ::CloseHandle(process.hThread);
    if (process.hProcess) ::CloseHandle(process.hProcess);
}

} // namespace tavirel::test
