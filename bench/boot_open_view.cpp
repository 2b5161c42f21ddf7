// The boot view opened by a program of its own, up to its first painted logo: the start with
// no text screen before it, full screen at 1600 x 1200, the logo read from the file named.
#include "bench/BootScreen.h"
#include "bench/FirstPaint.h"

#include <QApplication>
#include <QFile>

int main(int argc, char* argv[]) {
    tavirel::bench::useBigOffscreenScreen();
    QApplication app(argc, argv);
    QFile file(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString());
    if (!file.open(QIODevice::ReadOnly)) return 1;
    const QByteArray bytes = file.readAll();
    const tavirel::BootLogoBytes logos{std::vector<std::uint8_t>(bytes.begin(), bytes.end()),
                                       std::nullopt, std::nullopt};
    tavirel::BootView view(logos, tavirel::BootKind::Start, tavirel::bench::logoAtOnce(),
                           tavirel::Language::English, QGuiApplication::primaryScreen());
    new tavirel::bench::FirstPaint(view);
    view.start();
    return app.exec();
}
