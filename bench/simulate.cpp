// The boot view's playback cost: the CPU it takes while the start logo turns full screen at
// 1600 x 1200 for SECONDS (10 unless given), against a window of the same size that stands
// idle for as long, in the same run. Once with the demo's start logo, whose band at the foot
// turns, once with the rings logo, whose every pixel does. The rings once more against a
// window that only fills all its pixels with one colour at every step: what any playback
// that paints each pixel of the screen on the processor costs at least.
#include "bench/BenchUtil.h"
#include "bench/BootScreen.h"

#include <QApplication>
#include <QEventLoop>
#include <QPainter>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <string_view>

using namespace tavirel;

namespace {

// CPU seconds that `seconds` of the event loop cost with `window` on the screen.
double cpuWhileShown(QWidget& window, int seconds) {
    if (!QTest::qWaitForWindowExposed(&window)) std::fprintf(stderr, "never shown\n");
    QTest::qWait(500); // the first paint is not playback
    // The plain event loop, as the program runs it: QTest::qWait would wake it every 10 ms.
    QEventLoop loop;
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    const double before = bench::cpuSeconds();
    loop.exec();
    return bench::cpuSeconds() - before;
}

// Fills its whole picture with a new colour once a step, and does nothing else.
class FillingWindow : public QWidget {
public:
    FillingWindow() {
        setAttribute(Qt::WA_OpaquePaintEvent);
        connect(&timer_, &QTimer::timeout, this, [this] {
            ++step_;
            update();
        });
        timer_.start(static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(BootTiming{}.step).count()));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), QColor::fromRgb(static_cast<QRgb>(step_ * 0x010203)));
    }

private:
    QTimer timer_;
    int step_ = 0;
};

void report(const char* name, double ours, double baseline, int seconds) {
    const double oursShare = 100.0 * ours / seconds, baseShare = 100.0 * baseline / seconds;
    // An idle window costs next to nothing; a hundredth of a per cent stands in for less,
    // so the ratio stays a number.
    const double least = 0.01;
    std::printf("%s: ratio %.2f (ours %.3f%% of a core, baseline %.3f%%), %d s at 1600 x 1200\n",
                name, oursShare / std::max(baseShare, least), oursShare, baseShare, seconds);
}

} // namespace

int main(int argc, char* argv[]) {
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    bench::useBigOffscreenScreen();
    QApplication app(argc, argv);
    QScreen* screen = QGuiApplication::primaryScreen();
    for (const auto& [name, path] :
         {std::pair{"simulate", "LOGO.SYS"}, std::pair{"simulate-whole", "LOGOS/rings.bmp"}}) {
        BootLogoBytes logos{bench::sampleLogo(path), std::nullopt, std::nullopt};
        double ours = 0;
        {
            BootView view(logos, BootKind::Start, bench::logoAtOnce(), Language::English, screen);
            view.start();
            ours = cpuWhileShown(view, seconds);
        }
        double idle = 0;
        {
            QWidget window;
            window.setScreen(screen);
            window.showFullScreen();
            idle = cpuWhileShown(window, seconds);
        }
        report(name, ours, idle, seconds);
        if (std::string_view(name) != "simulate-whole") continue;
        double filling = 0;
        {
            FillingWindow window;
            window.setScreen(screen);
            window.showFullScreen();
            filling = cpuWhileShown(window, seconds);
        }
        report("simulate-whole-vs-fill", ours, filling, seconds);
    }
    return 0;
}
