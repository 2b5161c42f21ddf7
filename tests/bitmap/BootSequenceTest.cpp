// The timeline of the start and shutdown screens against a clock the test moves by hand.
#include "bitmap/BootSequence.h"
#include "bitmap/BootTiming.h"
#include "tests/support/FakeClock.h"
#include "tests/support/TempSystemTest.h"

#include <gtest/gtest.h>
#include <random>

namespace tavirel::test {
namespace {

using namespace std::chrono_literals;

constexpr BootCast kAllLogos{true, true, true, true};

BootFrame frame(BootScreen screen, std::int64_t step = 0) {
    return {screen, step};
}

TEST(BootSequenceTest, TextScreenForTheBootDelayThenTheLogoStepByStep) {
    FakeClock clock;
    BootSequence s(BootKind::Start, BootTiming{}, kAllLogos);
    const BootTime t0 = clock.now();
    s.start(t0);
    EXPECT_EQ(s.note(), BootNote::None);
    EXPECT_EQ(s.at(t0), frame(BootScreen::StartText));
    EXPECT_EQ(s.at(t0 + 1999ms), frame(BootScreen::StartText));
    EXPECT_EQ(s.nextChange(t0), t0 + 2s);
    EXPECT_EQ(s.nextChange(t0 + 1500ms), t0 + 2s);
    // The logo appears with its own colours; the first step comes one step time later.
    EXPECT_EQ(s.at(t0 + 2s), frame(BootScreen::StartLogo, 0));
    EXPECT_EQ(s.nextChange(t0 + 2s), t0 + 2100ms);
    EXPECT_EQ(s.at(t0 + 2099ms), frame(BootScreen::StartLogo, 0));
    EXPECT_EQ(s.at(t0 + 2100ms), frame(BootScreen::StartLogo, 1));
    EXPECT_EQ(s.at(t0 + 2250ms), frame(BootScreen::StartLogo, 2));
    EXPECT_EQ(s.nextChange(t0 + 2250ms), t0 + 2300ms);
    // A logo that does not cycle stays as it is: nothing changes after it appears.
    BootSequence still(BootKind::Start, BootTiming{}, {true, false, true, true});
    still.start(t0);
    EXPECT_EQ(still.at(t0 + 10s), frame(BootScreen::StartLogo, 0));
    EXPECT_EQ(still.nextChange(t0 + 2s), BootTime::max());
}

// A timer that wakes late by up to 15 ms, every time, for a minute: the steps are read from
// the clock, so none is lost or doubled and the last is exactly where the clock says.
TEST(BootSequenceTest, AMinuteOfLateTimersWithoutDrift) {
    BootTiming timing;
    timing.bootDelay = 0ms;
    for (const auto stepTime : {100000us, 99880us, 142857us}) {
        SCOPED_TRACE(stepTime.count());
        timing.step = stepTime;
        FakeClock clock;
        BootSequence s(BootKind::Start, timing, kAllLogos);
        const BootTime t0 = clock.now();
        s.start(t0);
        std::mt19937 random(7);
        std::uniform_int_distribution<int> lateness(0, 15000);
        std::int64_t shown = s.at(t0).step;
        EXPECT_EQ(shown, 0);
        while (clock.now() < t0 + 60s) {
            const BootTime wake = s.nextChange(clock.now());
            ASSERT_GT(wake, clock.now());
            clock.set(wake + std::chrono::microseconds(lateness(random)));
            const std::int64_t step = s.at(clock.now()).step;
            ASSERT_EQ(step, shown + 1) << "at " << (clock.now() - t0).count();
            // The step boundary was asked for exactly, not counted from the late wake.
            EXPECT_EQ(wake, t0 + std::chrono::duration_cast<BootTime>(timing.step) * step);
            shown = step;
        }
        EXPECT_EQ(s.at(t0 + 60s).step, std::chrono::duration_cast<BootTime>(60s) /
                                           std::chrono::duration_cast<BootTime>(timing.step));
    }
}

TEST(BootSequenceTest, KeysOfTheStartEscFromTheLogoShowsTheTextScreen) {
    FakeClock clock;
    const BootTime t0 = clock.now();
    BootSequence s(BootKind::Start, BootTiming{}, kAllLogos);
    s.start(t0);
    // Space on the text screen brings the logo at once, from its first step.
    EXPECT_TRUE(s.next(t0 + 500ms));
    EXPECT_EQ(s.at(t0 + 500ms), frame(BootScreen::StartLogo, 0));
    EXPECT_EQ(s.at(t0 + 800ms), frame(BootScreen::StartLogo, 3));
    // Esc on the logo: the text screen, for good; Esc there ends it.
    EXPECT_TRUE(s.escape(t0 + 10s));
    EXPECT_EQ(s.at(t0 + 10s), frame(BootScreen::StartText));
    EXPECT_EQ(s.at(t0 + 1h), frame(BootScreen::StartText));
    EXPECT_EQ(s.nextChange(t0 + 10s), BootTime::max());
    EXPECT_FALSE(s.escape(t0 + 11s));
    EXPECT_FALSE(s.next(t0 + 11s));
    // Esc on the text screen before the logo ends it too; Space on the logo is the end.
    BootSequence early(BootKind::Start, BootTiming{}, kAllLogos);
    early.start(t0);
    EXPECT_FALSE(early.escape(t0 + 1s));
    EXPECT_TRUE(early.escape(t0 + 3s)); // the logo came by itself at 2 s
    BootSequence last(BootKind::Start, BootTiming{}, kAllLogos);
    last.start(t0);
    EXPECT_FALSE(last.next(t0 + 2s));
}

TEST(BootSequenceTest, NoLogoSwitchedOffOrMissingShowsTheTextScreenWithANote) {
    FakeClock clock;
    const BootTime t0 = clock.now();
    BootTiming off;
    off.logoShown = false;
    BootSequence s(BootKind::Start, off, kAllLogos);
    s.start(t0);
    EXPECT_EQ(s.note(), BootNote::LogoSwitchedOff);
    EXPECT_EQ(s.at(t0 + 1h), frame(BootScreen::StartText));
    EXPECT_EQ(s.nextChange(t0), BootTime::max());
    BootSequence none(BootKind::Start, BootTiming{}, {false, false, true, true});
    none.start(t0);
    EXPECT_EQ(none.note(), BootNote::NoStartLogo);
    EXPECT_EQ(none.at(t0 + 1h), frame(BootScreen::StartText));
    // BootDelay=0: the logo from the first moment.
    BootTiming quick;
    quick.bootDelay = 0ms;
    BootSequence q(BootKind::Start, quick, kAllLogos);
    q.start(t0);
    EXPECT_EQ(q.at(t0), frame(BootScreen::StartLogo, 0));
}

TEST(BootSequenceTest, TheShutdownWaitsThenShowsThePowerOffScreenOrTheText) {
    FakeClock clock;
    const BootTime t0 = clock.now();
    BootTiming timing;
    timing.waitShown = 1500ms;
    struct Case {
        BootCast cast;
        std::vector<std::pair<BootTime, BootScreen>> want;
    };
    const Case cases[] = {
        {kAllLogos,
         {{0ms, BootScreen::Wait},
          {1499ms, BootScreen::Wait},
          {1500ms, BootScreen::PowerOff},
          {1h, BootScreen::PowerOff}}},
        {{true, true, true, false}, {{0ms, BootScreen::Wait}, {1500ms, BootScreen::SafeText}}},
        {{true, true, false, true}, {{0ms, BootScreen::PowerOff}}},
        {{true, true, false, false}, {{0ms, BootScreen::SafeText}}},
    };
    for (const Case& k : cases) {
        BootSequence s(BootKind::Shutdown, timing, k.cast);
        s.start(t0);
        for (const auto& [when, screen] : k.want) EXPECT_EQ(s.at(t0 + when), frame(screen));
        EXPECT_EQ(s.note(), BootNote::None);
    }
    // The shutdown screens never cycle, whatever their counts; Space skips the wait.
    BootSequence s(BootKind::Shutdown, timing, kAllLogos);
    s.start(t0);
    EXPECT_EQ(s.nextChange(t0 + 100ms), t0 + 1500ms);
    EXPECT_EQ(s.nextChange(t0 + 1600ms), BootTime::max());
    EXPECT_FALSE(s.escape(t0));
    EXPECT_TRUE(s.next(t0 + 200ms));
    EXPECT_EQ(s.at(t0 + 200ms), frame(BootScreen::PowerOff));
    EXPECT_FALSE(s.next(t0 + 300ms));
    // Started again, it is where it began.
    s.start(t0 + 10s);
    EXPECT_EQ(s.at(t0 + 10s), frame(BootScreen::Wait));
}

} // namespace
} // namespace tavirel::test
