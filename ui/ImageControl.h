#pragma once

#include <QPixmap>
#include <QWidget>

namespace tavirel {

// An image control: a stretched picture inside a single-line border. The picture is scaled to
// the control once, when it is loaded, so that bringing it to the front costs nothing; the
// control paints itself, which keeps 256 stacked ones cheap to show.
class ImageControl : public QWidget {
    Q_OBJECT
public:
    explicit ImageControl(QWidget* parent = nullptr);
    void setPicture(const QImage& image);
    void clearPicture();
    bool hasPicture() const { return !picture_.isNull(); }
    const QPixmap& picture() const { return picture_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap picture_;
};

} // namespace tavirel
