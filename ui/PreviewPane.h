#pragma once

#include "ui/FramePictures.h"

#include <QImage>
#include <cstddef>
#include <string>

class QProgressBar;
class QWidget;

namespace tavirel {

class FileServices;
class PreviewImages;

// The preview area: the 256 stacked images imgBMP, the frame build's progress bar
// pbrPALCHG across them, and the pictures of the frames. Nothing else touches them.
//
// The boot view opens from area() too (ui/BootSimulation): its menu and a double-click.
class PreviewPane {
public:
    PreviewPane(FileServices& fs, PreviewImages& imgBMP, QProgressBar& pbrPALCHG);

    // The widget the preview images lie in.
    QWidget* area() const;

    // The selected file's picture in image 0, shown; or image 0 without a picture.
    void showStill(const QImage& picture);
    void clearStill();
    // Images 1 to `last` hidden, image 0 shown in front: the still picture, or nothing.
    void bringFirstImageForward(int last);
    void showImage(int index);
    void hideImage(int index);
    void bringToFront(int index);
    // Decodes frame file `path` into image `index`, the frames of one build sharing one
    // picture; forgetFrames() begins a new build.
    void loadFrame(int index, const std::string& path, int paletteSize);
    void forgetFrames() { framePictures_.forget(); }

    // The bar counts in half steps, as the builder's copy phase does.
    void setProgressMax(double maximum);
    void setProgressValue(double value);
    void showProgress(bool shown);

private:
    FileServices& fs_;
    PreviewImages& imgBMP_;
    QProgressBar& pbrPALCHG_;
    FramePictures framePictures_;
};

} // namespace tavirel
