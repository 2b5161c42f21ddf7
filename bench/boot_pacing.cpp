// The boot view's pace with the real timer and clock: the start logo turning on a
// 1600 x 1200 screen for SECONDS (60 unless given), every change of step timed as it is
// painted. The mean step against the chosen step time, and the worst step's distance from
// it against one refresh of the screen.
#include "bench/BenchUtil.h"
#include "bench/BootScreen.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <cmath>
#include <cstdio>

using namespace tavirel;

namespace {

// Notes the clock's time of every paint that shows a new step.
class StepTimes : public QObject {
public:
    StepTimes(BootView& view, const Clock& clock) : view_(view), clock_(clock) {
        view.installEventFilter(this);
    }
    std::vector<double> ms; // clock time of each new step, in milliseconds

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && view_.shownFrame().step != last_ &&
            view_.shownFrame().screen == BootScreen::StartLogo) {
            last_ = view_.shownFrame().step;
            ms.push_back(std::chrono::duration<double, std::milli>(clock_.now()).count());
        }
        return false;
    }

private:
    BootView& view_;
    const Clock& clock_;
    std::int64_t last_ = -1;
};

} // namespace

int main(int argc, char* argv[]) {
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 60;
    bench::useBigOffscreenScreen();
    QApplication app(argc, argv);
    SteadyClock clock;
    const BootTiming timing = bench::logoAtOnce();
    BootLogoBytes logos{bench::sampleLogo("LOGO.SYS"), std::nullopt, std::nullopt};
    BootView view(logos, BootKind::Start, timing, Language::English,
                  QGuiApplication::primaryScreen(), &clock);
    StepTimes times(view, clock);
    view.start();
    QTimer::singleShot(seconds * 1000, &app, &QCoreApplication::quit);
    app.exec();

    const double step = std::chrono::duration<double, std::milli>(timing.step).count();
    std::vector<double> steps;
    for (std::size_t i = 1; i < times.ms.size(); ++i)
        steps.push_back(times.ms[i] - times.ms[i - 1]);
    if (steps.empty()) return 1;
    double sum = 0, worst = 0;
    for (const double s : steps) {
        sum += s;
        worst = std::max(worst, std::abs(s - step));
    }
    const double mean = sum / static_cast<double>(steps.size());
    const double refreshRate = QGuiApplication::primaryScreen()->refreshRate();
    const double refresh = 1000.0 / (refreshRate > 0 ? refreshRate : 60.0);
    std::printf("steps: %zu in %d s, mean %.3f ms, worst %.3f ms from %.0f ms\n", steps.size(),
                seconds, mean, worst, step);
    std::printf("boot-pacing: ratio %.4f (ours %.3f ms, baseline %.3f ms), worst step %.2f ms "
                "off, refresh %.1f ms\n",
                mean / step, mean, step, worst, refresh);
    std::printf("boot-pacing-worst: ratio %.2f (ours %.2f ms, baseline %.1f ms)\n", worst / refresh,
                worst, refresh);
    return 0;
}
