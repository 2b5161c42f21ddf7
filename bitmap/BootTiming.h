#pragma once

#include <chrono>

namespace tavirel {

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

} // namespace tavirel
