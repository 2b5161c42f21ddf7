// Writes the program's icon, the one its about box shows, into an icon theme folder:
// `tavirel-icons DIR SIZE...` makes DIR/hicolor/SIZExSIZE/apps/tavirel.png for each size;
// `tavirel-icons --ico FILE SIZE...` makes the Windows icon file FILE with every size.
// The icon is drawn at 32 x 32 in the 16 VGA colours; whole multiples keep its square
// pixels, other sizes are made from the 256-pixel one by averaging.
#include "packaging/windows/IconFile.h"
#include "ui/AppIcon.h"

#include <QDir>
#include <QImage>
#include <QSaveFile>
#include <QString>
#include <cstdio>
#include <cstring>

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
    const bool ico = argc > 1 && std::strcmp(argv[1], "--ico") == 0;
    const int first = ico ? 3 : 2;
    if (argc <= first) {
        std::fprintf(stderr, "usage: %s DIR SIZE...\n       %s --ico FILE SIZE...\n", argv[0],
                     argv[0]);
        return 2;
    }
    QList<QImage> images;
    for (int i = first; i < argc; ++i) {
        bool number = false;
        const int size = QString::fromLocal8Bit(argv[i]).toInt(&number);
        if (!number || size < 16 || size > (ico ? 256 : 512)) {
            std::fprintf(stderr, "%s: not an icon size: %s\n", argv[0], argv[i]);
            return 2;
        }
        images.append(iconAt(size));
    }
    if (ico) {
        // Written whole or not at all.
        const QString file = QString::fromLocal8Bit(argv[2]);
        QSaveFile out(file);
        const QByteArray bytes = tavirel::iconFileBytes(images);
        if (bytes.isEmpty() || !out.open(QIODevice::WriteOnly) ||
            out.write(bytes) != bytes.size() || !out.commit()) {
            std::fprintf(stderr, "%s: cannot write %s\n", argv[0], qPrintable(file));
            return 1;
        }
        return 0;
    }
    const QString theme = QString::fromLocal8Bit(argv[1]) + "/hicolor";
    for (const QImage& image : images) {
        const QString folder = theme + QString("/%1x%1/apps").arg(image.width());
        const QString file = folder + "/tavirel.png";
        if (!QDir().mkpath(folder) || !image.save(file, "PNG")) {
            std::fprintf(stderr, "%s: cannot write %s\n", argv[0], qPrintable(file));
            return 1;
        }
    }
    return 0;
}
