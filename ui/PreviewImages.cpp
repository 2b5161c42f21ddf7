#include "ui/PreviewImages.h"

#include "ui/ImageControl.h"

#include <QWidget>

namespace tavirel {

QWidget* PreviewImages::build(QWidget* window, const QRect& geometry) {
    container_ = new QWidget(window);
    container_->setObjectName("imgBMP");
    container_->setAutoFillBackground(true); // seen where no image holds a picture
    container_->setGeometry(geometry);
    make(kCount - 1);
    return container_;
}

ImageControl* PreviewImages::make(std::size_t index) {
    auto* image = new ImageControl(container_);
    image->setObjectName(QStringLiteral("imgBMP_%1").arg(index));
    image->setGeometry(0, 0, container_->width(), container_->height());
    // Made after the container was shown, an image would stay hidden until shown itself.
    image->show();
    images_[index] = image;
    return image;
}

void PreviewImages::complete() {
    if (complete_) return;
    complete_ = true;
    for (std::size_t i = 1; i <= 15; ++i) make(i);
    make(0);
    for (std::size_t i = 16; i < kCount - 1; ++i) make(i);
    // Each new one went on top: the front image goes back in front of them all.
    images_[kCount - 1]->raise();
}

} // namespace tavirel
