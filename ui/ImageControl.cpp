#include "ui/ImageControl.h"

#include <QImage>
#include <QPainter>

namespace tavirel {

ImageControl::ImageControl(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
    // Opaque: of 256 stacked images only the one in front is ever painted.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ImageControl::setPicture(const QImage& image) {
    // Stretched pixel for pixel, as a stretched image control draws a logo: the scaled copy of
    // an indexed picture is still indexed and small, so converting it costs little.
    const QSize inner = size() - QSize(2, 2);
    picture_ =
        QPixmap::fromImage(image.scaled(inner, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    update();
}

void ImageControl::clearPicture() {
    picture_ = QPixmap();
    update();
}

void ImageControl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (picture_.isNull())
        painter.fillRect(rect(), palette().color(QPalette::Window));
    else
        painter.drawPixmap(1, 1, picture_);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace tavirel
