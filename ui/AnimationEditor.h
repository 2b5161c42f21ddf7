#pragma once

#include "bitmap/FrameView.h"

#include <QImage>
#include <array>
#include <cstdint>
#include <functional>
#include <string>

class QLabel;
class QPushButton;
class QScrollBar;
class QWidget;

namespace tavirel {

class Dialogs;
class FileServices;
class PreviewPane;
class PreviewPlayer;
class Session;
struct BmpHeader;
struct WindowState;

// The animation editor under the preview: the count of the selected file (scroll bar, its
// figure, the indicator), revert "..", "Set", and Test and Stop with the preview they play.
// It writes the header back into the file, builds the frames (as the frame builder's view)
// and disables the browser's lists while the preview plays.
class AnimationEditor final : public FrameView {
public:
    // What it may touch.
    struct Controls {
        QLabel* lblANIME;
        std::array<QLabel*, 2> lblCLRIMP;
        QScrollBar* hsbPALET;
        QPushButton* cmdBACK;
        QPushButton* cmdWRITE;
        QWidget* picPALET;
        QPushButton* cmdTEST;
        QPushButton* cmdSTOP;
        std::array<QWidget*, 3> lists; // drvPATH, dirDRIVE, lstFILE: only enabled or not
        QWidget* window;               // its mouse pointer and its key focus
    };
    AnimationEditor(Session& session, Dialogs& dialogs, WindowState& state, PreviewPane& preview,
                    PreviewPlayer& player, Controls controls);

    void hsbPALET_Change();
    void cmdBACK_Click();
    void cmdWRITE_Click();
    void cmdTEST_Click();
    void cmdSTOP_Click();
    // Stops a preview that plays, as Stop would.
    void stopPreview();

    // The browser's selection, in its order: scroll bar, preview, header, count, then frames
    // or the still picture.
    void showSelected(const QImage& picture, const BmpHeader& header);
    // Nothing stays selected of a file that cannot be used; the user is told why.
    void rejectSelection(const std::string& name, const std::string& reason);

    // What the format switch changes.
    void setPaletteSize(std::int16_t size);
    void enableCount(bool enabled);
    void enableRevert(bool enabled);
    void showSet(bool shown);

    // FrameView
    void SetProgressMax(double maximum) override;
    void SetProgressValue(double value) override;
    void ShowProgress(bool shown) override;
    void ShowPalettePanel(bool shown) override;
    void EnablePalettePanel(bool enabled) override;
    void ProcessEvents() override;
    void SetHourglass(bool busy) override;
    void HideImage(int index) override;
    void ShowImage(int index) override;
    void BringImageToFront(int index) override;
    void LoadImagePicture(int index, const std::string& path) override;

private:
    // Test and its preview (AnimationEditor_preview.cpp).
    void ChangeRun();
    void EnaONOFF(bool enabled);
    bool writeAndBuildForTest();
    void buildFrames();
    void buildFramesOnSelection();
    void handFocus(QPushButton* from, QPushButton* to);

    // The header write-back (AnimationEditor.cpp).
    void SaveBmpInfo();
    bool retryingReadOnly(const std::function<void()>& attempt);
    bool clearReadOnlyAfterAsking();
    void coverSet();

    Session& session_;
    FileServices& fs_; // what the editor reads; it writes through the session
    Dialogs& dialogs_;
    WindowState& state_;
    PreviewPane& preview_;
    PreviewPlayer& player_;
    Controls c_;
    bool writeShown_ = true;     // "Set" is shown, unless the Test panel covers it
    bool panelHadFocus_ = false; // the Test panel had the key focus when it was disabled
};

} // namespace tavirel
