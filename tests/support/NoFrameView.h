#pragma once

#include "bitmap/FrameView.h"

namespace tavirel::test {

// A window that shows nothing of a frame build: the build's own work only.
class NoFrameView : public FrameView {
public:
    void SetProgressMax(double) override {}
    void SetProgressValue(double) override {}
    void ShowProgress(bool) override {}
    void ShowPalettePanel(bool) override {}
    void EnablePalettePanel(bool) override {}
    void ProcessEvents() override {}
    void SetHourglass(bool) override {}
    void HideImage(int) override {}
    void ShowImage(int) override {}
    void BringImageToFront(int) override {}
    void LoadImagePicture(int, const std::string&) override {}
};

} // namespace tavirel::test
