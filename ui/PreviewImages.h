#pragma once

#include <QRect>
#include <array>
#include <cstddef>

class QWidget;

namespace tavirel {

class ImageControl;

inline constexpr int kPreviewImages = 256;

// The 256 preview images imgBMP(0) to imgBMP(255), stacked in one container, lowest first
// 1 to 15, then 0, then 16 to 255. At start they are all shown and empty, and an empty image
// right under another paints nothing, so only imgBMP(255), in front, adds to the window's
// first picture: it is made with the window, and the other 255 are made once the window has
// first been painted (or before, the moment anything asks for one of them), so that the
// window appears without waiting for them.
class PreviewImages {
public:
    static constexpr std::size_t kCount = kPreviewImages;

    // Makes the container, named "imgBMP", in `window` at `geometry`, and the front image.
    QWidget* build(QWidget* window, const QRect& geometry);
    // Makes the images not made yet; does nothing the second time.
    void complete();

    ImageControl* operator[](std::size_t index) {
        complete();
        return images_[index];
    }
    QWidget* container() const { return container_; }

private:
    ImageControl* make(std::size_t index);

    QWidget* container_ = nullptr;
    std::array<ImageControl*, kCount> images_{};
    bool complete_ = false;
};

} // namespace tavirel
