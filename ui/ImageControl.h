#pragma once

#include <QImage>
#include <QPixmap>
#include <QWidget>

namespace tavirel {

// An image control: a stretched picture inside a single-line border. The picture is scaled to
// the control once, when it is loaded, and kept as it is (an indexed picture stays indexed,
// and the preview's frames share their pixels); it is drawn when the control is painted, so
// that 256 stacked ones hold little and bringing one to the front draws only that one.
class ImageControl : public QWidget {
    Q_OBJECT
public:
    explicit ImageControl(QWidget* parent = nullptr);
    void setPicture(const QImage& image);
    void clearPicture();
    bool hasPicture() const { return !picture_.isNull(); }
    // What the control shows inside its border.
    QPixmap picture() const { return QPixmap::fromImage(picture_); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool coveredByTwin() const;

    QImage picture_;
};

} // namespace tavirel
