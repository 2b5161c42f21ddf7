#pragma once

#include <chrono>

namespace tavirel {

// The clock a use of a disk image waits on while another program holds its lock: the
// machine's, or a test's, which moves only when the test (or a sleep on it) moves it.
class LockClock {
public:
    virtual ~LockClock() = default;
    virtual std::chrono::nanoseconds now() const = 0;
    virtual void sleep(std::chrono::nanoseconds duration) = 0;
};

// The machine's monotonic clock and a real sleep.
LockClock& systemLockClock();

// What the image drives of one router share: how deep the router is in changes and in a
// command's hold of its images, and how much is left of the one wait for another program's
// lock that a change (or a command) may spend, at most a second in all.
struct ImageUses {
    static constexpr std::chrono::nanoseconds kLockWait = std::chrono::seconds(1);

    int changeDepth = 0;
    int holdDepth = 0;
    std::chrono::nanoseconds waitLeft = kLockWait;
    LockClock* clock = &systemLockClock();

    bool scoped() const { return changeDepth > 0 || holdDepth > 0; }
};

} // namespace tavirel
