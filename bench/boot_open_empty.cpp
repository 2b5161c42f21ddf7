// The least a Qt program does to show an empty full-screen window at 1600 x 1200, up to its
// first paint: the baseline of bench-boot-open.
#include "bench/BootScreen.h"
#include "bench/FirstPaint.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[]) {
    tavirel::bench::useBigOffscreenScreen();
    QApplication app(argc, argv);
    QWidget window;
    new tavirel::bench::FirstPaint(window);
    window.setScreen(QGuiApplication::primaryScreen());
    window.showFullScreen();
    return app.exec();
}
