#pragma once

#include <QLabel>

namespace tavirel {

// An image control: a stretched picture with a single-line border. The picture is scaled to
// the control once, when it is loaded, so that bringing it to the front costs nothing.
class ImageControl : public QLabel {
public:
    explicit ImageControl(QWidget* parent = nullptr);
    void setPicture(const QImage& image);
    void clearPicture();
    bool hasPicture() const { return hasPicture_; }

private:
    bool hasPicture_ = false;
};

} // namespace tavirel
