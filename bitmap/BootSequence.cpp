/*
 * Turns a start or shutdown into a list of timed stages and answers from a given time which screen
 * is due. The constructor fills the list, with at least one stage on every path, and its last
 * stage has no end. positionAt walks forward from the stored position without changing it, and at
 * and nextChange build on that. Only start, next and escape move the stored position.
 */
#include "bitmap/BootSequence.h"

#include <algorithm>

namespace tavirel {

namespace {
constexpr BootTime kStays = BootTime::max();
} // namespace

BootSequence::BootSequence(BootKind kind, const BootTiming& timing, const BootCast& cast)
    : timing_(timing) {
    if (timing_.step <= std::chrono::microseconds::zero())
        timing_.step = BootTiming{}.step; // a step of no time would never end
    if (kind == BootKind::Start) {
        if (!timing_.logoShown || !cast.startLogo) {
            note_ = timing_.logoShown ? BootNote::NoStartLogo : BootNote::LogoSwitchedOff;
            stages_.push_back({BootScreen::StartText, kStays, false});
            return;
        }
        // Without a delay there is no text stage at all, and the logo is the first screen.
        if (timing_.bootDelay > std::chrono::milliseconds::zero())
            stages_.push_back({BootScreen::StartText, timing_.bootDelay, false});
        stages_.push_back({BootScreen::StartLogo, kStays, cast.startCycles});
        return;
    }
    if (cast.waitLogo) stages_.push_back({BootScreen::Wait, timing_.waitShown, false});
    stages_.push_back(
        {cast.powerOffLogo ? BootScreen::PowerOff : BootScreen::SafeText, kStays, false});
}

void BootSequence::start(BootTime now) {
    position_ = {0, now};
}

// Each stage begins at the scheduled end of the one before, not at the time of the call, so late
// calls do not shift the timeline. Started at 0 with a 2 s delay, a call at 2.35 s finds the logo
// with since = 2 s.
BootSequence::Position BootSequence::positionAt(BootTime now) const {
    Position p = position_;
    while (p.index + 1 < stages_.size() && stages_[p.index].length != kStays &&
           now - p.since >= stages_[p.index].length) {
        p.since += stages_[p.index].length;
        ++p.index;
    }
    return p;
}

BootFrame BootSequence::at(BootTime now) const {
    const Position p = positionAt(now);
    const Stage& stage = stages_[p.index];
    BootFrame frame{stage.screen, 0};
    // The division rounds down: 0.35 s into the logo with a 100 ms step is step 3.
    if (stage.cycles && now > p.since) frame.step = (now - p.since) / timing_.step;
    return frame;
}

BootTime BootSequence::nextChange(BootTime now) const {
    const Position p = positionAt(now);
    const Stage& stage = stages_[p.index];
    BootTime next = kStays;
    if (stage.length != kStays && p.index + 1 < stages_.size()) next = p.since + stage.length;
    if (stage.cycles) {
        const std::int64_t step = at(now).step;
        // Continuing that case, step 3 is followed by a change at 2 s + 4 * 100 ms = 2.4 s.
        next = std::min(next,
                        p.since + std::chrono::duration_cast<BootTime>(timing_.step) * (step + 1));
    }
    return next;
}

bool BootSequence::next(BootTime now) {
    const Position p = positionAt(now);
    if (p.index + 1 >= stages_.size()) return false;
    // The new stage counts from the key press, not from when the old stage would have ended.
    position_ = {p.index + 1, now};
    return true;
}

bool BootSequence::escape(BootTime now) {
    const Position p = positionAt(now);
    if (stages_[p.index].screen != BootScreen::StartLogo) return false;
    // The logo is gone for this start: the text screen stays.
    stages_ = {{BootScreen::StartText, kStays, false}};
    position_ = {0, now};
    return true;
}

} // namespace tavirel
