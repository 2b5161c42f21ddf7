#pragma once

#include <chrono>

namespace tavirel {

// A moment on the boot screen's clock: nanoseconds from the clock's own origin.
using BootTime = std::chrono::nanoseconds;

// The one clock that drives a boot sequence: every screen and every rotation step is read
// from it, never counted from timer events, so a late timer never makes the picture drift.
// Tests drive a clock of their own by hand.
class Clock {
public:
    virtual ~Clock() = default;
    virtual BootTime now() const = 0;
};

// The machine's monotonic clock.
class SteadyClock final : public Clock {
public:
    BootTime now() const override {
        return std::chrono::duration_cast<BootTime>(
            std::chrono::steady_clock::now().time_since_epoch());
    }
};

} // namespace tavirel
