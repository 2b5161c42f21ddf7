#include "ui/ImageControl.h"

#include <QImage>
#include <QPainter>

namespace tavirel {

ImageControl::ImageControl(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
}

void ImageControl::setPicture(const QImage& image) {
    // Stretched pixel for pixel, as a stretched image control draws a logo: the scaled copy of
    // an indexed picture is still indexed and small, so converting it costs little.
    const QSize inner = size() - QSize(2, 2);
    picture_ =
        QPixmap::fromImage(image.scaled(inner, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    // Opaque while it holds a picture: of many stacked images only the one in front that
    // shows a picture is painted.
    setAttribute(Qt::WA_OpaquePaintEvent, true);
    update();
}

// An image without a picture shows only its border, and whatever lies behind it.
void ImageControl::clearPicture() {
    picture_ = QPixmap();
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    update();
}

void ImageControl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (!picture_.isNull()) painter.drawPixmap(1, 1, picture_);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace tavirel
