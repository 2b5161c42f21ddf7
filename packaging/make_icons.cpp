// Writes the program's icon, the one its about box shows, into an icon theme folder:
// `tavirel-icons DIR SIZE...` makes DIR/hicolor/SIZExSIZE/apps/tavirel.png for each size.
// The icon is drawn at 32 x 32 in the 16 VGA colours; whole multiples keep its square
// pixels, other sizes are made from the 256-pixel one by averaging.
#include "ui/AppIcon.h"

#include <QDir>
#include <QImage>
#include <QString>
#include <cstdio>

namespace {

QImage iconAt(int size) {
    const QImage drawn = tavirel::appIconImage();
    if (size % drawn.width() == 0)
        return drawn.scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    return drawn.scaled(256, 256, Qt::IgnoreAspectRatio, Qt::FastTransformation)
        .scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s DIR SIZE...\n", argv[0]);
        return 2;
    }
    const QString theme = QString::fromLocal8Bit(argv[1]) + "/hicolor";
    for (int i = 2; i < argc; ++i) {
        bool number = false;
        const int size = QString::fromLocal8Bit(argv[i]).toInt(&number);
        if (!number || size < 16 || size > 512) {
            std::fprintf(stderr, "%s: not an icon size: %s\n", argv[0], argv[i]);
            return 2;
        }
        const QString folder = theme + QString("/%1x%1/apps").arg(size);
        const QString file = folder + "/tavirel.png";
        if (!QDir().mkpath(folder) || !iconAt(size).save(file, "PNG")) {
            std::fprintf(stderr, "%s: cannot write %s\n", argv[0], qPrintable(file));
            return 1;
        }
    }
    return 0;
}
