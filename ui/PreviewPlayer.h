#pragma once

#include <QObject>
#include <QTimer>
#include <cstdint>

namespace tavirel {

struct FormState;
class PreviewPane;

// The preview's state machine over the form state's phase. Idle -> Building while a frame
// build runs, and back. Idle -> Playing with play(): a timer brings the frames of the count
// to the front one after another, N - 1 to PaletteSize - 1, pass after pass, and the window
// goes on handling events in between; no event loop of its own runs. Playing -> Idle once
// Stop was pressed (the stop phase: frames hidden, image 0 in front) or at once when the
// program ends. While a modal box or a menu is up, the preview holds its frame.
class PreviewPlayer : public QObject {
    Q_OBJECT
public:
    // How long each frame stays in front: about ten steps a second, as the real start
    // screen turns its colours.
    static constexpr int kStepMs = 100;

    PreviewPlayer(FormState& state, PreviewPane& pane);
    void setStep(int ms) { stepMs_ = ms; }

    // A frame build runs in between (see BuildScope); a stop not yet carried out is first.
    void beginBuild();
    void endBuild();
    // Plays the frames of the count N, taken once; N = 0 plays nothing.
    void play(std::int16_t N);
    // Stop was pressed (StopRequested is 1): the stop phase follows once the handler that
    // pressed it has returned, so that it sees the palette size that handler leaves.
    void stopSoon();
    // The program ends: no further frame, no stop phase.
    void halt();

private:
    void step();
    void beginPass();
    void advance();
    void finish();

    FormState& state_;
    PreviewPane& pane_;
    QTimer timer_;
    int stepMs_ = kStepMs;
    std::int16_t count_ = 0; // N, taken when the preview began
    int next_ = 0;           // the frame the next step brings to the front
    int last_ = -1;          // the last frame of this pass: PaletteSize - 1 as the pass began
};

// Holds the phase at Building for as long as it lives.
class BuildScope {
public:
    explicit BuildScope(PreviewPlayer& player) : player_(player) { player_.beginBuild(); }
    ~BuildScope() { player_.endBuild(); }
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;

private:
    PreviewPlayer& player_;
};

} // namespace tavirel
