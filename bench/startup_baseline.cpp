// The least a Qt program does to show one empty window of the main window's size.
#include "bench/BenchUtil.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QWidget window;
    window.resize(413, 261);
    window.show();
    QTimer::singleShot(0, [] {
        std::printf("idle-at %.3f peak-kb %ld\n", tavirel::bench::wallClockMs(),
                    tavirel::bench::peakKb());
        std::fflush(stdout);
        QCoreApplication::exit(0);
    });
    return app.exec();
}
