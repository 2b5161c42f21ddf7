/*
 * Plays a boot or shutdown sequence in a widget, driven by a clock and a single-shot timer. Each
 * tick asks the sequence for the frame at the present time, marks for repainting what differs from
 * the frame in shown_, and sets the timer for the next change. Painting draws shown_ and never
 * reads the clock. Keys move the sequence on and tick at once, or close the view when it has
 * nothing further. Nothing runs until start() is called after construction.
 */
#include "ui/BootView.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <algorithm>

namespace tavirel {

namespace {

// Only marked for translation here. The lookup is in inLanguage(), so the context "BootView" has
// to be the same in both places.
const char* const kTitle = QT_TRANSLATE_NOOP("BootView", "起動画面の再現");
const char* const kLogoOffNote =
    QT_TRANSLATE_NOOP("BootView", "MSDOS.SYS の Logo=0 のため、ロゴは表示されません。");
const char* const kNoLogoNote = QT_TRANSLATE_NOOP("BootView", "起動時の画面のロゴがありません。");

// Slots keep their index: one that yields no logo stays empty and the others do not move up.
BootLogos decodedLogos(const BootLogoBytes& bytes) {
    BootLogos logos;
    for (std::size_t slot = 0; slot < logos.size(); ++slot)
        logos[slot] = logoFromBytes(bytes[slot]);
    return logos;
}

} // namespace

BootView::BootView(const BootLogoBytes& logos, BootKind kind, const BootTiming& timing,
                   Language language, QScreen* screen, const Clock* clock, QWidget* parent)
    : BootView(decodedLogos(logos), kind, timing, language, screen, clock, parent) {}

// The initialisers lean on the order of the members in the class: ownClock_ exists before clock_
// may refer to it, and renderer_ has taken the logos before sequence_ asks it for the cast.
BootView::BootView(BootLogos logos, BootKind kind, const BootTiming& timing, Language language,
                   QScreen* screen, const Clock* clock, QWidget* parent)
    : QWidget(parent, Qt::Window), ownClock_(clock ? nullptr : std::make_unique<SteadyClock>()),
      clock_(clock ? *clock : *ownClock_), language_(language),
      screen_(screen ? screen : QGuiApplication::primaryScreen()),
      renderer_(std::move(logos), language), sequence_(kind, timing, renderer_.cast()) {
    setObjectName(QStringLiteral("BootView"));
    setWindowTitle(inLanguage(language_, "BootView", kTitle));
    // Every pixel is painted from the picture: no background to clear first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::StrongFocus);
    renderer_.setNote(noteText());
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, [this] { tick(); });
}

BootView::~BootView() = default;

QString BootView::noteText() const {
    switch (sequence_.note()) {
    case BootNote::LogoSwitchedOff:
        return inLanguage(language_, "BootView", kLogoOffNote);
    case BootNote::NoStartLogo:
        return inLanguage(language_, "BootView", kNoLogoNote);
    case BootNote::None:
        break;
    }
    return {};
}

QSize BootView::windowSize(const QScreen* screen) {
    // Without a screen the area is 640x480, which gives a height of 320 and a width of 426.
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 640, 480);
    // Two thirds of the screen's height, never wider than the screen.
    int height = std::max(240, area.height() * 2 / 3);
    // Reached on tall screens: 1080x1920 gives height 1280 and width 1706, too wide, so the height
    // becomes 810 and the width 1080.
    if (height * 4 / 3 > area.width()) height = std::max(240, area.width() * 3 / 4);
    return {height * 4 / 3, height};
}

QScreen* BootView::screenShown() const {
    // The screen given may have gone (unplugged) since the view was made.
    return screen_ ? screen_.data() : QGuiApplication::primaryScreen();
}

void BootView::start() {
    QScreen* const screen = screenShown();
    setScreen(screen);
    setGeometry(screen->geometry());
    showFullScreen();
    setCursor(Qt::BlankCursor);
    activateWindow();
    setFocus();
    sequence_.start(clock_.now());
    // Set directly, so the tick() below may find no difference to repaint; hence the update() of
    // the whole view.
    shown_ = sequence_.at(clock_.now());
    update();
    tick();
}

void BootView::tick() {
    const BootTime now = clock_.now();
    const BootFrame frame = sequence_.at(now);
    if (frame != shown_) {
        // Needs the old frame, so shown_ is replaced only afterwards.
        update(renderer_.changedRegion(shown_, frame));
        shown_ = frame;
    }
    const BootTime next = sequence_.nextChange(now);
    if (next == BootTime::max()) {
        timer_.stop();
        return;
    }
    // The timer is set to the next change itself, rounded up to its millisecond, so no late
    // event adds up. The clock is looked at at least once a step all the same, so that a
    // clock that jumps (a machine woken from sleep) is followed within a step.
    const BootTime wait =
        std::min(next - now, std::chrono::duration_cast<BootTime>(sequence_.timing().step));
    // Rounded down, the timer could fire before the change, find the same frame and have to be set
    // again.
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(wait);
    timer_.start(static_cast<int>(std::max<std::chrono::milliseconds::rep>(ms.count(), 0)));
}

void BootView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    renderer_.paint(painter, event->region(), shown_);
}

void BootView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    renderer_.setOutputSize(size());
    update();
}

void BootView::keyPressEvent(QKeyEvent* event) {
    // A key held down goes one screen on, not through all of them.
    if (event->isAutoRepeat()) return;
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The press is only remembered. A second such key pressed meanwhile takes its place, and
        // letting go of the first then does nothing here.
        keyDown_ = event->key();
        return;
    case Qt::Key_F:
        toggleFullScreen();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void BootView::keyReleaseEvent(QKeyEvent* event) {
    if (event->isAutoRepeat()) return;
    const int key = event->key();
    if (key != keyDown_) {
        QWidget::keyReleaseEvent(event);
        return;
    }
    // Forgotten before acting, so one press acts once.
    keyDown_ = 0;
    const BootTime now = clock_.now();
    const bool goesOn = key == Qt::Key_Escape ? sequence_.escape(now) : sequence_.next(now);
    // The running timer was set for the screen just left; tick() shows the new one now and sets
    // the timer afresh.
    if (goesOn)
        tick();
    else
        close();
}

void BootView::toggleFullScreen() {
    QScreen* const screen = screenShown();
    if (!isFullScreen()) {
        setGeometry(screen->geometry());
        showFullScreen();
        setCursor(Qt::BlankCursor);
        return;
    }
    // Leaves full screen first, so that the geometry below is given to the normal window.
    showNormal();
    unsetCursor();
    QRect frame(QPoint(0, 0), windowSize(screen));
    frame.moveCenter(screen->availableGeometry().center());
    setGeometry(frame);
}

// Runs for a key and for the window system alike. The timer stops first, so no tick follows, and
// finished() comes last because its receiver may dispose of the view.
void BootView::closeEvent(QCloseEvent* event) {
    timer_.stop();
    QWidget::closeEvent(event);
    emit finished();
}

} // namespace tavirel
