#pragma once

#include "bitmap/LogoConverter.h"

#include <QDialog>
#include <QFuture>
#include <QImage>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QButtonGroup;
class QColor;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QThreadPool;
class QTimer;
template <typename T> class QFutureWatcher;

namespace tavirel {

class Dialogs;
class FileServices;
class Session;

// 「画像から作成」: shows a picture converted to a logo of the browsed format at the boot
// screen's 4:3 shape, lets the user choose the fit, the margin colour and the rotating band,
// and saves it under a name in the listed folder. Nothing is written until 「保存」 is pressed;
// an existing file, and the name a screen's original logo is kept under, are written only when
// the user says so.
//
// The picture is converted on `workers` (Qt's global pool unless given), never on the window's
// thread: each change of an option starts a conversion, or, while one runs, makes it stale; a
// stale result is dropped and the latest options are converted next. The dialog shows a busy
// cursor meanwhile. 「保存」 waits for the conversion of the options shown.
class ConvertDialog : public QDialog {
    Q_OBJECT
public:
    ConvertDialog(Session& session, Dialogs& dialogs, std::string folder, RgbaImage picture,
                  const QString& defaultName, int logoWidth, QWidget* parent = nullptr,
                  QThreadPool* workers = nullptr);
    ~ConvertDialog() override;

    ConvertOptions options() const;
    // The logo of the options last converted, as 「保存」 would write it once converting() ends.
    const std::vector<std::uint8_t>& logo() const { return logo_; }
    // Whether a conversion runs or waits for its turn.
    bool converting() const { return running_.has_value(); }
    // The file name (bytes) it was saved under, once 「保存」 succeeded.
    const std::string& savedName() const { return savedName_; }

    // The preview is this size: the boot screen's shape.
    static constexpr int kPreviewWidth = 320;
    static constexpr int kPreviewHeight = 240;

private:
    // What a worker hands back: the logo of `options`, or a failure.
    struct Converted {
        int generation = 0;
        ConvertOptions options;
        std::shared_ptr<const RgbaImage> fitted; // kept while only the band changes
        std::vector<std::uint8_t> logo;
        QImage frame; // the logo as an indexed picture; the band turns in its colour table
        bool failed = false;
    };
    static Converted convertOn(std::shared_ptr<const RgbaImage> picture,
                               std::shared_ptr<const RgbaImage> fitted, ConvertOptions options,
                               int generation);

    void buildForm(const QString& defaultName);
    void optionsChanged();
    void startConversion();
    void collect();
    void showConverted(Converted& result);
    void chooseBackground();
    void takeBackground(const QColor& colour);
    void showFrame();
    void stepBand();
    void save();
    bool confirmOverwrite(const std::string& path, const QString& shown);
    bool nameIsUsable(const std::string& name) const;
    std::string title() const; // translated, for the message boxes

    Session& session_;
    FileServices& fs_; // what the dialog reads; it saves through the session
    Dialogs& dialogs_;
    std::string folder_;
    std::shared_ptr<const RgbaImage> picture_;
    int logoWidth_;
    QThreadPool* workers_;

    // Counts the changes of the options; a result of an earlier count is stale.
    int generation_ = 0;
    std::optional<QFuture<Converted>> running_;
    QFutureWatcher<Converted>* watcher_ = nullptr;
    std::shared_ptr<const RgbaImage> fitted_;
    LogoFit fittedFit_ = LogoFit::Fill;
    std::uint32_t fittedBackground_ = 0;
    std::vector<std::uint8_t> logo_;
    QImage frame_;
    int shownBand_ = 0; // the band of the logo in the preview
    std::string savedName_;

    QLabel* preview_ = nullptr;
    QButtonGroup* fit_ = nullptr;
    QComboBox* background_ = nullptr;
    QPushButton* backgroundColour_ = nullptr;
    QSpinBox* band_ = nullptr;
    QComboBox* bandPlace_ = nullptr;
    QLineEdit* name_ = nullptr;
    QPushButton* save_ = nullptr;
    QTimer* turn_ = nullptr;
};

} // namespace tavirel
