#pragma once

#include "bitmap/Clock.h"
#include "files/image/ImageDriveClock.h"

#include <functional>

namespace tavirel::test {

// A clock that moves only when the test moves it, or when something sleeps on it: the boot
// screen's clock, and the one a use of a disk image waits on for another program's lock.
class FakeClock final : public Clock, public LockClock {
public:
    BootTime now() const override { return now_; }
    void set(BootTime t) { now_ = t; }
    void advance(BootTime by) { now_ += by; }
    void sleep(std::chrono::nanoseconds duration) override {
        now_ += duration;
        ++sleeps;
        if (onSleep) onSleep();
    }

    int sleeps = 0;
    // Runs at each sleep, when the time has moved on: what a test looks at during a wait.
    std::function<void()> onSleep;

private:
    BootTime now_{std::chrono::hours(1)}; // not at zero, so that no origin is taken for granted
};

} // namespace tavirel::test
