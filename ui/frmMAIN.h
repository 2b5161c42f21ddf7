#pragma once

#include "core/Lifecycle.h"
#include "core/MainWindowPort.h"
#include "ui/AnimationEditor.h"
#include "ui/BootSimulation.h"
#include "ui/Browser.h"
#include "ui/FormControls.h"
#include "ui/PictureImporter.h"
#include "ui/PreviewPane.h"
#include "ui/PreviewPlayer.h"
#include "ui/ScreenSlots.h"
#include "ui/UserActions.h"
#include "ui/WindowState.h"
#include "ui/WindowsDiskQuestion.h"

#include <QWidget>
#include <deque>
#include <functional>
#include <utility>

namespace tavirel {

class Dialogs;
class FileServices;
class Session;

// The main window: the form the form table makes, its state, and the features that work on
// them (the browser, the animation editor with its preview, the screen slots, the boot view
// opened from them, the import of pictures). The window wires each control's event to its handler
// through one gate, which the preview's phase may hold back, and runs the handlers that span the
// features: the format switch, the about box, and what the core's start-up, apply and closing
// sequences ask of the window.
class frmMAIN : public QWidget, public MainWindowPort, private HandlerGate {
    Q_OBJECT
public:
    frmMAIN(Session& session, Dialogs& dialogs, QWidget* parent = nullptr);
    ~frmMAIN() override;

    // The start-up sequence; the window is shown after it.
    void Form_Load();

    static constexpr int kPreviewStepMs = PreviewPlayer::kStepMs;
    void setPreviewStep(int ms) { player_.setStep(ms); }
    bool programEnded() const { return state_.ended; }
    bool previewPlaying() const { return state_.phase == PreviewPhase::Playing; }
    // The boot view 「起動画面を再現」 opened, while it is open; the clock it runs on.
    BootView* bootView() const { return simulation_.view(); }
    void setBootClock(const Clock* clock) { simulation_.setClock(clock); }
    // Called once when the program ends (the app quits its event loop).
    void setOnEnd(std::function<void()> onEnd) { onEnd_ = std::move(onEnd); }
    // Without a mapper, the window takes only a drive that is there for the Windows 95 disk it
    // asks for; `folders` false offers disk images alone (Windows gives folders letters itself).
    // The session makes the disk chosen at an earlier start a drive again with the same mapper.
    using DiskMapper = WindowsDiskQuestion::DiskMapper;
    void setDiskMapper(DiskMapper mapDisk, bool folders = true);

    // Pictures given to the program: each opens the convert dialog once the window runs.
    void openPictures(const QStringList& hostPaths) { importer_.openPictures(hostPaths); }

    const WindowState& state() const { return state_; }
    const BmpHeader& currentHeader() const { return state_.header; }
    static QSize clientSize();

    // MainWindowPort (frmMAIN_port.cpp)
    void SetDrivePath(const std::string& path) override;
    void SetDirPath(const std::string& path) override;
    void LoadSlotPreview(int slot, const std::string& path) override;
    void SetAssignment(int slot, const std::string& path) override;
    void SetPaletteSize(std::int16_t size) override;
    std::int16_t PaletteSize() const override;
    std::string translate(const char* japanese) const override;
    char askForWindowsDisk(std::string& remembered) override;
    void ShowMessage(const std::string& text, const std::string& title) override;
    void showBusy(bool busy) override;
    void CloseWindow() override;
    void EndProgram() override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void connectHandlers();
    // HandlerGate: every handler the user sets off comes through here.
    void run(UserAction action, std::function<void()> handler) override;
    void runAfterBuild();
    // Runs a handler that Qt calls: a failure that reaches it is shown, never thrown on.
    void guarded(const std::function<void()>& handler);

    void Form_Resize();
    void drvPATH_ContextMenu(const QPoint& pos);
    void chooseWindowsDisk();
    void cmdURA_Click();
    void cmdABOUTS_Click();

    Session& session_;
    FileServices& fs_;
    Dialogs& dialogs_;
    WindowState state_;
    Lifecycle lifecycle_;
    FormControls c_; // the controls, by the names of the form
    PreviewPane preview_;
    PreviewPlayer player_;
    AnimationEditor editor_;
    Browser browser_;
    BootSimulation simulation_;
    ScreenSlots screenSlots_;
    PictureImporter importer_;
    WindowsDiskQuestion diskQuestion_;

    // What the user did during a frame build, in its order.
    std::deque<std::pair<UserAction, std::function<void()>>> afterBuild_;
    int running_ = 0; // handlers running, one inside another
    bool centred_ = false;
    bool choosingAnotherDisk_ = false; // the disk question comes from the drive list's menu
    bool firstPaintDone_ = false;
    std::function<void()> onEnd_;
};

} // namespace tavirel
