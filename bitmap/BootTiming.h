#pragma once

#include <chrono>
#include <string>

namespace tavirel {

class FileServices;

// The pace of the boot and shutdown screens. Where public descriptions give a figure only
// roughly, it is a setting with their figure as its default.
struct BootTiming {
    // How long "Starting Windows 95..." stands before the logo: BootDelay of MSDOS.SYS.
    std::chrono::milliseconds bootDelay{2000};
    // Logo=0 in MSDOS.SYS: the start shows no logo at all.
    bool logoShown = true;
    // One rotation step of the cycling colours: 7 ticks of the 70 Hz screen.
    std::chrono::microseconds step{100000};
    // How long the wait screen stands before the power-off screen replaces it.
    std::chrono::milliseconds waitShown{3000};
};

// The timing that MSDOS.SYS in `root` ("C:\") asks for: BootDelay=N seconds and Logo=0 of its
// [Options]. A missing or unreadable file, or a BootDelay that is not a number of seconds,
// keeps the defaults.
BootTiming readBootTiming(FileServices& fs, const std::string& root);

} // namespace tavirel
