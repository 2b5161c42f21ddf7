#pragma once

#include "bitmap/Clock.h"

namespace tavirel::test {

// A clock that moves only when the test moves it.
class FakeClock final : public Clock {
public:
    BootTime now() const override { return now_; }
    void set(BootTime t) { now_ = t; }
    void advance(BootTime by) { now_ += by; }

private:
    BootTime now_{std::chrono::hours(1)}; // not at zero, so that no origin is taken for granted
};

} // namespace tavirel::test
