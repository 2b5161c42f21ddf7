#pragma once

#include "bitmap/BmpHeader.h"
#include "bitmap/FrameView.h"
#include "core/FormState.h"
#include "core/Lifecycle.h"
#include "core/MainWindowPort.h"
#include "ui/FramePictures.h"
#include "ui/PreviewImages.h"

#include <QWidget>
#include <array>
#include <functional>
#include <map>

class QEventLoop;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QScrollBar;

namespace tavirel {

class Dialogs;
class DirectoryList;
class DriveList;
class FileServices;
class ImageControl;
struct Module1;
struct ControlRow;

// The main window: the form, its window-level state and its handlers. The start-up, apply
// and closing sequences are the core's; the window offers them the port they need.
class frmMAIN : public QWidget, public MainWindowPort, public FrameView {
    Q_OBJECT
public:
    frmMAIN(FileServices& fs, Module1& m, Dialogs& dialogs, QWidget* parent = nullptr);
    ~frmMAIN() override;

    // The start-up sequence; the window is shown after it.
    void Form_Load();

    // How long each frame of the preview stays in front; about ten steps a second, as the
    // real start screen turns its colours.
    static constexpr int kPreviewStepMs = 100;
    void setPreviewStep(int ms) { previewStepMs_ = ms; }
    bool programEnded() const { return ended_; }
    bool previewPlaying() const { return playing_; }
    // Called once when the program ends (the app quits its event loop).
    void setOnEnd(std::function<void()> onEnd) { onEnd_ = std::move(onEnd); }
    // Makes a folder or a disk image (host path) drive `letter` for this run; throws FileError
    // when it cannot be used. Without one, the window takes only a drive that is there for the
    // Windows 95 disk it asks for; `folders` false offers disk images alone.
    using DiskMapper = std::function<void(char letter, const std::string& hostPath)>;
    void setDiskMapper(DiskMapper mapDisk, bool folders = true) {
        mapDisk_ = std::move(mapDisk);
        mapsFolders_ = folders;
    }

    const FormState& state() const { return form_; }
    const BmpHeader& currentHeader() const { return header_; }
    static QSize clientSize();

    // MainWindowPort
    void SetDrivePath(const std::string& path) override;
    void SetDirPath(const std::string& path) override;
    void LoadSlotPreview(int slot, const std::string& path) override;
    std::int32_t MeasurePictureWidth(const std::string& path) override;
    void SetPaletteSize(std::int16_t size) override;
    std::int16_t PaletteSize() const override;
    void SetAssignment(int slot, const std::string& path) override;
    std::string Assignment(int slot) const override;
    std::string Translate(const char* japanese) const override;
    char AskForWindowsDisk() override;
    void ShowMessage(const std::string& text, const std::string& title) override;
    void CloseWindow() override;
    void EndProgram() override;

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

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Form building (frmMAIN.cpp).
    void buildForm();
    QWidget* createControl(const ControlRow& row, QWidget* container);
    void createImageStack(const ControlRow& row);
    void bindControls();
    void connectHandlers();
    void setTabOrderFromLayout();
    template <typename T> T* control(const char* name) const;
    void Form_Resize();
    // Runs a handler that Qt calls: a failure that reaches it is shown, never thrown on.
    void guarded(const std::function<void()>& handler);

    // Bitmap browser (frmMAIN_browser.cpp).
    void drvPATH_Change();
    void dirDRIVE_Change();
    void GetFile();
    void lstFILE_Click();
    void showSelected(const QImage& picture, const BmpHeader& header);
    void rejectSelection(const std::string& name, const std::string& reason);
    void buildFramesOnSelection();

    // Screen slots (frmMAIN_slots.cpp).
    void cmdSET_Click(std::int16_t Index);

    // Animation editor and preview (frmMAIN_editor.cpp, frmMAIN_preview.cpp).
    void hsbPALET_Change();
    void cmdBACK_Click();
    void cmdWRITE_Click();
    void cmdTEST_Click();
    void cmdSTOP_Click();
    void ChangeRun();
    void EnaONOFF(bool enabled);
    void SaveBmpInfo();
    bool writeAndBuildForTest();
    bool clearReadOnlyAfterAsking();
    bool retryingReadOnly(const std::function<void()>& attempt);
    void bringFirstImageForward(int last);
    void buildFrames();
    void ShowSet(bool shown);
    void coverSet();
    void handFocus(QPushButton* from, QPushButton* to);
    void waitOneStep();
    void stopPreviewFirst();

    // Logos from pictures: drops and the file list's menu (frmMAIN_convert.cpp).
    void setupConvertHooks();
    void lstFILE_ContextMenu(const QPoint& pos);
    void openConvertDialog(const QString& hostPath);
    void selectListed(const std::string& name);
    std::string hostFolderOf(const std::string& dir);

    // 「元に戻す」 on the screen slots (frmMAIN_restore.cpp).
    void setupRestoreHooks();
    void slotContextMenu(int slot, QWidget* from, const QPoint& pos);
    void restoreSlot(int slot, bool windowsDefault);

    // The Windows 95 disk asked for at start (frmMAIN_disk.cpp).
    char letterForWindowsDisk();

    // Format switch and about box (frmMAIN_switch.cpp).
    void cmdURA_Click();
    void cmdABOUTS_Click();

    FileServices& fs_;
    Module1& m_;
    Dialogs& dialogs_;
    Lifecycle lifecycle_;

    // Window-level state.
    FormState form_;
    BmpHeader header_; // the current header: always the selected file's
    // The name of each row of the file list, as the file system holds it (the list shows it
    // as text).
    std::vector<std::string> listedNames_;
    Palette Palette_{};
    int builtCount_ = -1; // the count the frames on display were built for
    FramePictures framePictures_;

    // Controls, by the names of the form.
    std::map<std::string, QWidget*> controls_;
    PreviewImages imgBMP;
    std::array<QPushButton*, 3> cmdSET{};
    std::array<QLabel*, 3> Label1{};
    std::array<ImageControl*, 3> imgCRT{};
    std::array<QLabel*, 3> lblBMP{};
    std::array<QLabel*, 2> lblCLRIMP{};
    QWidget* imgStack_ = nullptr;
    QLabel* label9 = nullptr;
    QLabel* lblANIME = nullptr;
    QScrollBar* hsbPALET = nullptr;
    QPushButton* cmdBACK = nullptr;
    QPushButton* cmdWRITE = nullptr;
    QWidget* picPALET = nullptr;
    QPushButton* cmdTEST = nullptr;
    QPushButton* cmdSTOP = nullptr;
    DriveList* drvPATH = nullptr;
    DirectoryList* dirDRIVE = nullptr;
    QListWidget* lstFILE = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdESC = nullptr;
    QPushButton* cmdABOUTS = nullptr;
    QPushButton* cmdURA = nullptr;
    QLabel* picDMY = nullptr;
    QProgressBar* pbrPALCHG = nullptr;

    std::map<char, std::string> lastDirOfDrive_;
    bool centred_ = false;
    bool firstPaintDone_ = false;
    bool ended_ = false;
    bool playing_ = false;
    bool writeShown_ = true;     // "Set" is shown, unless the Test panel covers it
    bool panelHadFocus_ = false; // the Test panel had the key focus when it was disabled
    int previewStepMs_ = kPreviewStepMs;
    QEventLoop* stepWait_ = nullptr;
    std::function<void()> onEnd_;
    DiskMapper mapDisk_;
    bool mapsFolders_ = true;
};

} // namespace tavirel
