#include "ui/ImageControl.h"

#include <QImage>
#include <QPainter>

namespace tavirel {

ImageControl::ImageControl(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
}

void ImageControl::setPicture(const QImage& image) {
    // Stretched pixel for pixel, as a stretched image control draws a logo; a picture made to
    // the control's size already is kept as it is.
    const QSize inner = size() - QSize(2, 2);
    picture_ = image.size() == inner
                   ? image
                   : image.scaled(inner, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    // Opaque while it holds a picture: of many stacked images only the one in front that
    // shows a picture is painted.
    setAttribute(Qt::WA_OpaquePaintEvent, true);
    update();
}

// An image without a picture shows only its border, and whatever lies behind it.
void ImageControl::clearPicture() {
    picture_ = QImage();
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    update();
}

// An empty image right under another shown image of the same place and border adds nothing:
// the one above draws the same border, and both let through what lies behind. Of the 256
// stacked empty images at start, only the top one then paints.
bool ImageControl::coveredByTwin() const {
    if (!picture_.isNull() || !parentWidget()) return false;
    const QObjectList& siblings = parentWidget()->children();
    const qsizetype at = siblings.indexOf(const_cast<ImageControl*>(this));
    if (at < 0 || at + 1 >= siblings.size()) return false;
    const auto* above = qobject_cast<const ImageControl*>(siblings[at + 1]);
    return above && above->isVisible() && above->geometry() == geometry() &&
           above->palette().color(QPalette::WindowText) == palette().color(QPalette::WindowText);
}

void ImageControl::paintEvent(QPaintEvent*) {
    if (coveredByTwin()) return;
    QPainter painter(this);
    // Made into a pixmap when it is painted, as it was made when it was loaded: the same
    // conversion, so that it shows the same colours (also for indices beyond its table), and
    // only the image in front holds one, for the moment it is drawn.
    if (!picture_.isNull()) painter.drawPixmap(1, 1, QPixmap::fromImage(picture_));
    painter.setPen(palette().color(QPalette::WindowText));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace tavirel
