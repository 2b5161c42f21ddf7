#include "ui/PreviewPlayer.h"

#include "core/FormState.h"
#include "ui/PreviewPane.h"

#include <QApplication>

namespace tavirel {

PreviewPlayer::PreviewPlayer(FormState& state, PreviewPane& pane) : state_(state), pane_(pane) {
    connect(&timer_, &QTimer::timeout, this, &PreviewPlayer::step);
}

void PreviewPlayer::beginBuild() {
    if (state_.phase == PreviewPhase::Playing) finish();
    state_.phase = PreviewPhase::Building;
}

void PreviewPlayer::endBuild() {
    state_.phase = PreviewPhase::Idle;
}

void PreviewPlayer::play(std::int16_t N) {
    if (N == 0) return;
    if (state_.phase == PreviewPhase::Playing) finish();
    count_ = N;
    state_.phase = PreviewPhase::Playing;
    beginPass();
    advance(); // the first frame at once
    if (state_.phase == PreviewPhase::Playing) timer_.start(stepMs_);
}

void PreviewPlayer::stopSoon() {
    if (state_.phase == PreviewPhase::Playing) timer_.start(0);
}

void PreviewPlayer::halt() {
    timer_.stop();
    if (state_.phase == PreviewPhase::Playing) state_.phase = PreviewPhase::Idle;
}

// Stop is looked at before every frame, so that it never waits for a whole pass; a box or a
// menu the user opened holds the frame on display until it closes.
void PreviewPlayer::step() {
    if (state_.StopRequested == 1) return finish();
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget()) return;
    advance();
}

void PreviewPlayer::beginPass() {
    last_ = state_.PaletteSize - 1;
    next_ = count_ - 1;
}

void PreviewPlayer::advance() {
    if (next_ > last_) beginPass();
    // Nothing of this count exists in the format now browsed.
    if (next_ > last_) return finish();
    pane_.bringToFront(next_++);
}

void PreviewPlayer::finish() {
    timer_.stop();
    state_.phase = PreviewPhase::Idle;
    pane_.bringFirstImageForward(state_.PaletteSize - 1);
}

} // namespace tavirel
