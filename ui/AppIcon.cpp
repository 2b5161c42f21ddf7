#include "ui/AppIcon.h"

#include <QPainter>

namespace tavirel {

namespace {
// The 16 colours of the VGA palette, in their usual order.
const QList<QRgb> kVga16{0xFF000000, 0xFF800000, 0xFF008000, 0xFF808000, 0xFF000080, 0xFF800080,
                         0xFF008080, 0xFFC0C0C0, 0xFF808080, 0xFFFF0000, 0xFF00FF00, 0xFFFFFF00,
                         0xFF0000FF, 0xFFFF00FF, 0xFF00FFFF, 0xFFFFFFFF};
} // namespace

QImage appIconImage() {
    QImage canvas(32, 32, QImage::Format_ARGB32);
    canvas.fill(Qt::transparent);
    QPainter p(&canvas);
    // A little monitor whose screen shows a sky over a sunrise: a start-up picture.
    p.setPen(QColor(0xFF000000));
    p.setBrush(QColor(0xFFC0C0C0));
    p.drawRect(2, 3, 27, 21);
    p.setBrush(QColor(0xFF000080));
    p.drawRect(5, 6, 21, 15);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFF0000FF));
    p.drawRect(6, 7, 20, 8);
    p.setBrush(QColor(0xFFFFFF00));
    p.drawEllipse(QPoint(16, 17), 5, 5);
    p.setBrush(QColor(0xFF008000));
    p.drawRect(6, 17, 20, 4);
    p.setBrush(QColor(0xFF808080));
    p.drawRect(12, 25, 8, 2);
    p.setBrush(QColor(0xFFC0C0C0));
    p.setPen(QColor(0xFF000000));
    p.drawRect(8, 27, 16, 2);
    p.end();
    QImage icon = canvas.convertToFormat(QImage::Format_Indexed8, kVga16, Qt::ThresholdDither);
    // Keep the corners transparent: index 0 stands for the background where nothing was drawn.
    QImage withAlpha = icon.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            if (qAlpha(canvas.pixel(x, y)) == 0) withAlpha.setPixel(x, y, 0);
    return withAlpha;
}

QIcon appIcon() {
    return QIcon(QPixmap::fromImage(appIconImage()));
}

} // namespace tavirel
