/*
 * Turns requests about the preview into calls on the stacked images and the progress bar. Images
 * are reached through PreviewImages' operator[], which first makes those still missing, so the
 * first call here that touches one pays for them all. loadFrame() draws on the shared
 * framePictures_, so forgetFrames() has to come before the first frame of a new build.
 */
#include "ui/PreviewPane.h"

#include "ui/ImageControl.h"
#include "ui/PreviewImages.h"

#include <QProgressBar>
#include <algorithm>
#include <cmath>

namespace tavirel {

namespace {
std::size_t at(int index) {
    return static_cast<std::size_t>(index);
}
} // namespace

PreviewPane::PreviewPane(FileServices& fs, PreviewImages& imgBMP, QProgressBar& pbrPALCHG)
    : fs_(fs), imgBMP_(imgBMP), pbrPALCHG_(pbrPALCHG) {}

QWidget* PreviewPane::area() const {
    return imgBMP_.container();
}

void PreviewPane::showStill(const QImage& picture) {
    imgBMP_[0]->setPicture(picture);
    imgBMP_[0]->show();
}

void PreviewPane::clearStill() {
    imgBMP_[0]->clearPicture();
}

void PreviewPane::bringFirstImageForward(int last) {
    for (int i = 1; i <= last; ++i) imgBMP_[at(i)]->hide();
    imgBMP_[0]->show();
    // Images above `last` are not hidden, and image 0 is made underneath 16 to 255, so showing it
    // is not enough.
    imgBMP_[0]->raise();
}

void PreviewPane::showImage(int index) {
    imgBMP_[at(index)]->show();
}

void PreviewPane::hideImage(int index) {
    imgBMP_[at(index)]->hide();
}

void PreviewPane::bringToFront(int index) {
    imgBMP_[at(index)]->raise();
}

void PreviewPane::loadFrame(int index, const std::string& path, int paletteSize) {
    ImageControl* image = imgBMP_[at(index)];
    image->setPicture(framePictures_.picture(fs_, path, image->size() - QSize(2, 2), paletteSize));
}

void PreviewPane::setProgressMax(double maximum) {
    // A maximum of 0 would turn the bar into Qt's busy indicator: it stays a bar, held full.
    pbrPALCHG_.setMaximum(std::max(1, static_cast<int>(std::lround(maximum * 2))));
}

void PreviewPane::setProgressValue(double value) {
    // Doubled as the maximum is: 3.5 of 8 becomes 7 of 16.
    const int scaled = static_cast<int>(std::lround(value * 2));
    pbrPALCHG_.setValue(
        std::clamp(scaled, pbrPALCHG_.minimum(), pbrPALCHG_.maximum())); // held at full
}

void PreviewPane::showProgress(bool shown) {
    pbrPALCHG_.setVisible(shown);
}

} // namespace tavirel
