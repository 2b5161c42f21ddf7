// The least a Qt program does to show one window of the main window's size with one Japanese
// label, in the look and the font set-up the program uses, up to its first paint.
#include "bench/FirstPaint.h"
#include "ui/Program.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    tavirel::usePeriodLook();
    tavirel::useJapaneseFont();
    QWidget window;
    window.resize(413, 261);
    QLabel label(QStringLiteral("ファイル名"), &window);
    label.move(8, 8);
    new tavirel::bench::FirstPaint(window);
    window.show();
    return app.exec();
}
