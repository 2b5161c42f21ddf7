#include "ImageControl.h"

#include <QImage>
#include <QPainter>

namespace tavirel {

ImageControl::ImageControl(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
}

void ImageControl::setPicture(const QImage& image) {
    const QSize inner = size() - QSize(2, 2);
    picture_ =
        QPixmap::fromImage(image.scaled(inner, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    update();
}

void ImageControl::clearPicture() {
    picture_ = QPixmap();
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
