#pragma once

#include "ui/PreviewImages.h"

#include <array>

class QLabel;
class QProgressBar;
class QPushButton;
class QWidget;

namespace tavirel {

class CountScrollBar;
class DirectoryList;
class DriveList;
class FileList;
class ImageControl;

// The controls of the main window by the names of the form, as the form table makes them
// (ui/FormLayout.cpp). The window hands each feature the ones it may touch.
struct FormControls {
    PreviewImages imgBMP;
    std::array<QPushButton*, 3> cmdSET{};
    std::array<QLabel*, 3> Label1{};
    std::array<ImageControl*, 3> imgCRT{};
    std::array<QLabel*, 3> lblBMP{};
    std::array<QLabel*, 2> lblCLRIMP{};
    QLabel* label9 = nullptr;
    QLabel* lblANIME = nullptr;
    CountScrollBar* hsbPALET = nullptr;
    QPushButton* cmdBACK = nullptr;
    QPushButton* cmdWRITE = nullptr;
    QWidget* picPALET = nullptr;
    QPushButton* cmdTEST = nullptr;
    QPushButton* cmdSTOP = nullptr;
    DriveList* drvPATH = nullptr;
    DirectoryList* dirDRIVE = nullptr;
    FileList* lstFILE = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdESC = nullptr;
    QPushButton* cmdABOUTS = nullptr;
    QPushButton* cmdURA = nullptr;
    QLabel* picDMY = nullptr;
    QProgressBar* pbrPALCHG = nullptr;
};

} // namespace tavirel
