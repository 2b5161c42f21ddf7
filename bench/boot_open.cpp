// Opening the boot view full screen at 1600 x 1200 up to its first painted logo, against an
// empty full-screen window up to its first paint, offscreen. Twice: each started as a program
// of its own (bench-boot-open-view against bench-boot-open-empty, 25 times in turn), and
// opened again and again in this one (21 times in turn), where the window system costs next
// to nothing and what remains is the painting.
#include "bench/BenchUtil.h"
#include "bench/BootScreen.h"
#include "bench/ChildRun.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

using namespace tavirel;

namespace {

// Ends `loop` on the turn of the event loop after the widget's first paint, when it has been
// painted and flushed.
class FirstPaintSeen : public QObject {
public:
    FirstPaintSeen(QWidget& widget, QEventLoop& loop) : loop_(loop) {
        widget.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && !seen_) {
            seen_ = true;
            QTimer::singleShot(0, &loop_, &QEventLoop::quit);
        }
        return false;
    }

private:
    QEventLoop& loop_;
    bool seen_ = false;
};

template <typename Open> double msToFirstPaint(Open open) {
    QEventLoop loop;
    QElapsedTimer timer;
    timer.start();
    auto widget = open();
    FirstPaintSeen seen(*widget, loop);
    loop.exec();
    const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    widget->close();
    return ms;
}

} // namespace

int main(int argc, char* argv[]) {
    const std::string dir = argc > 0 ? std::string(QFileInfo(argv[0]).path().toLocal8Bit()) : ".";
    bench::useBigOffscreenScreen();
    QApplication app(argc, argv);
    const std::vector<std::uint8_t> logo = bench::sampleLogo("LOGO.SYS");

    // As programs of their own, from their start.
    QTemporaryDir temp;
    const QString logoFile = temp.filePath(QStringLiteral("LOGO.SYS"));
    QFile file(logoFile);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(reinterpret_cast<const char*>(logo.data()), static_cast<qint64>(logo.size())) !=
            static_cast<qint64>(logo.size()))
        return 1;
    file.close();
    std::vector<double> oursStart, emptyStart;
    for (int i = 0; i < 25; ++i) {
        const bench::Run a =
            bench::runChild(dir + "/bench-boot-open-view", {logoFile.toLocal8Bit().toStdString()});
        const bench::Run b = bench::runChild(dir + "/bench-boot-open-empty", {});
        if (a.ms < 0 || b.ms < 0) return 1;
        oursStart.push_back(a.ms);
        emptyStart.push_back(b.ms);
    }

    // Again and again in this program.
    QScreen* screen = QGuiApplication::primaryScreen();
    const BootLogoBytes logos{logo, std::nullopt, std::nullopt};
    const auto view = [&] {
        auto v = std::make_unique<BootView>(logos, BootKind::Start, bench::logoAtOnce(),
                                            Language::English, screen);
        v->start();
        return v;
    };
    const auto empty = [&] {
        auto w = std::make_unique<QWidget>();
        w->setScreen(screen);
        w->showFullScreen();
        return w;
    };
    msToFirstPaint(view); // the plugins and caches of the first window
    msToFirstPaint(empty);
    std::vector<double> ours, theirs;
    for (int i = 0; i < 21; ++i) {
        ours.push_back(msToFirstPaint(view));
        theirs.push_back(msToFirstPaint(empty));
    }
    const double a = bench::median(oursStart), b = bench::median(emptyStart);
    const double c = bench::median(ours), d = bench::median(theirs);
    std::printf("boot-open: ratio %.2f (ours %.1f ms, baseline %.1f ms) from the program's "
                "start\n",
                a / b, a, b);
    std::printf("boot-open-in-process: ratio %.2f (ours %.2f ms, baseline %.2f ms)\n", c / d, c, d);
    return 0;
}
