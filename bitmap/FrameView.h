#pragma once

#include <string>

namespace tavirel {

// What the frame builder needs of the main window: the progress bar, the Test panel, the
// pointer, one round of pending events, and the stacked preview images.
class FrameView {
public:
    virtual ~FrameView() = default;

    virtual void SetProgressMax(double maximum) = 0;
    // Values above the maximum are shown held at full; they never stop the build.
    virtual void SetProgressValue(double value) = 0;
    virtual void ShowProgress(bool shown) = 0;
    virtual void ShowPalettePanel(bool shown) = 0;
    virtual void EnablePalettePanel(bool enabled) = 0;
    virtual void ProcessEvents() = 0;
    virtual void SetHourglass(bool busy) = 0;

    virtual void HideImage(int index) = 0;
    virtual void ShowImage(int index) = 0;
    virtual void BringImageToFront(int index) = 0;
    // Decodes the bitmap once into image `index`; fails with a code when it cannot.
    virtual void LoadImagePicture(int index, const std::string& path) = 0;
};

} // namespace tavirel
