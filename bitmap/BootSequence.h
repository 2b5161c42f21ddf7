#pragma once

#include "bitmap/BootTiming.h"
#include "bitmap/Clock.h"

#include <cstdint>
#include <vector>

namespace tavirel {

// The screens of the two sequences. The start: the black text screen with "Starting Windows
// 95..." for the boot delay, then the start logo, cycling, until Windows shows its desktop.
// The shutdown: the wait screen until the power-off screen replaces it, or without a
// power-off logo the text "It's now safe to turn off your computer." on the text screen.
enum class BootScreen { StartText, StartLogo, Wait, PowerOff, SafeText };

enum class BootKind { Start, Shutdown };

// What the screen shows at one moment: a screen, and for a cycling logo the rotation steps
// made since it appeared.
struct BootFrame {
    BootScreen screen = BootScreen::StartText;
    std::int64_t step = 0;
    bool operator==(const BootFrame&) const = default;
};

// The logos a sequence has: whether each screen's logo is there, and whether the start logo
// cycles (the shutdown screens never do).
struct BootCast {
    bool startLogo = false;
    bool startCycles = false;
    bool waitLogo = false;
    bool powerOffLogo = false;
};

// Why the start shows no logo, for a note beside the simulation.
enum class BootNote { None, LogoSwitchedOff, NoStartLogo };

// The timeline of a sequence against one clock. Everything is read from the time given, so
// the rotation never drifts whatever the caller's timer does: step k of a logo that appeared
// at T is shown from T + k * step on.
class BootSequence {
public:
    BootSequence(BootKind kind, const BootTiming& timing, const BootCast& cast);

    // The sequence begins (again) at `now`.
    void start(BootTime now);
    BootFrame at(BootTime now) const;
    // When at() changes next on its own; BootTime::max() when the screen stays.
    BootTime nextChange(BootTime now) const;
    // Space or Enter: the next screen from `now` on; false when there is none left.
    bool next(BootTime now);
    // Esc: from the start logo back to the text screen, as the machine does; false on any
    // other screen, where Esc ends the simulation.
    bool escape(BootTime now);

    BootNote note() const { return note_; }
    const BootTiming& timing() const { return timing_; }

private:
    struct Stage {
        BootScreen screen;
        BootTime length; // BootTime::max(): the screen stays
        bool cycles;
    };
    struct Position {
        std::size_t index;
        BootTime since; // when the stage began
    };
    Position positionAt(BootTime now) const;

    BootTiming timing_;
    BootNote note_ = BootNote::None;
    std::vector<Stage> stages_;
    Position position_{0, BootTime::zero()};
};

} // namespace tavirel
