#pragma once

#include "bitmap/LogoConverter.h"

#include <QDialog>
#include <QImage>
#include <optional>
#include <string>
#include <vector>

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTimer;

namespace tavirel {

class Dialogs;
class FileServices;

// 「画像から作成」: shows a picture converted to a logo of the browsed format at the boot
// screen's 4:3 shape, lets the user choose the fit and the rotating band, and saves it under a
// name in the listed folder. Nothing is written until 「保存」 is pressed, and an existing file
// is replaced only when the user says so.
class ConvertDialog : public QDialog {
    Q_OBJECT
public:
    ConvertDialog(FileServices& fs, Dialogs& dialogs, std::string folder, RgbaImage picture,
                  const QString& defaultName, int logoWidth, QWidget* parent = nullptr);
    ~ConvertDialog() override;

    ConvertOptions options() const;
    // The logo as it would be saved now.
    const std::vector<std::uint8_t>& logo() const { return logo_; }
    // The file name (bytes) it was saved under, once 「保存」 succeeded.
    const std::string& savedName() const { return savedName_; }

    // The preview is this size: the boot screen's shape.
    static constexpr int kPreviewWidth = 320;
    static constexpr int kPreviewHeight = 240;

private:
    void buildForm(const QString& defaultName);
    void convert();
    void showFrame();
    void stepBand();
    void save();
    bool nameIsUsable(const std::string& name) const;
    std::string title() const; // translated, for the message boxes

    FileServices& fs_;
    Dialogs& dialogs_;
    std::string folder_;
    RgbaImage picture_;
    int logoWidth_;

    // The fitted picture stays while only the band changes.
    std::optional<RgbaImage> fitted_;
    LogoFit fittedFit_ = LogoFit::Fill;
    std::uint32_t fittedBackground_ = 0;
    std::vector<std::uint8_t> logo_;
    QImage frame_; // the logo as an indexed picture; the band turns in its colour table
    std::string savedName_;

    QLabel* preview_ = nullptr;
    QButtonGroup* fit_ = nullptr;
    QComboBox* background_ = nullptr;
    QSpinBox* band_ = nullptr;
    QComboBox* bandPlace_ = nullptr;
    QLineEdit* name_ = nullptr;
    QPushButton* save_ = nullptr;
    QTimer* turn_ = nullptr;
};

} // namespace tavirel
