#include "ImageControl.h"

#include <QImage>
#include <QPixmap>

namespace tavirel {

ImageControl::ImageControl(QWidget* parent) : QLabel(parent) {
    setFrameShape(QFrame::Box);
    setLineWidth(1);
    setScaledContents(false);
}

void ImageControl::setPicture(const QImage& image) {
    const QSize inner = contentsRect().size();
    setPixmap(
        QPixmap::fromImage(image.scaled(inner, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
    hasPicture_ = true;
}

void ImageControl::clearPicture() {
    clear();
    hasPicture_ = false;
}

} // namespace tavirel
