#pragma once

#include "bench/BenchUtil.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>
#include <cstdio>

namespace tavirel::bench {

// Ends the program once `window` has been painted for the first time: the paint of the window
// starts it, and the turn of the event loop after it, when every control of the window has
// been painted and flushed, prints the time and the peak memory for bench-startup.
class FirstPaint : public QObject {
public:
    explicit FirstPaint(QWidget& window) : QObject(&window) { window.installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && !seen_) {
            seen_ = true;
            QTimer::singleShot(0, [] {
                std::printf("idle-at %.3f peak-kb %ld\n", wallClockMs(), peakKb());
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
        }
        return false;
    }

private:
    bool seen_ = false;
};

} // namespace tavirel::bench
