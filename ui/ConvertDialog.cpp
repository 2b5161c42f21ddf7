#include "ui/ConvertDialog.h"

#include "core/FileError.h"
#include "core/FileServices.h"
#include "pictures/PictureImport.h"
#include "ui/Dialogs.h"
#include "ui/Pictures.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

namespace tavirel {

namespace {
constexpr int kTurnMs = 100; // the main window's preview speed
const char* const kTitle = QT_TRANSLATE_NOOP("tavirel::ConvertDialog", "画像からロゴを作成");
} // namespace

ConvertDialog::ConvertDialog(FileServices& fs, Dialogs& dialogs, std::string folder,
                             RgbaImage picture, const QString& defaultName, int logoWidth,
                             QWidget* parent)
    : QDialog(parent), fs_(fs), dialogs_(dialogs), folder_(std::move(folder)),
      picture_(std::move(picture)), logoWidth_(logoWidth) {
    setObjectName("ConvertDialog");
    setWindowTitle(tr(kTitle));
    buildForm(defaultName);
    turn_ = new QTimer(this);
    turn_->setInterval(kTurnMs);
    connect(turn_, &QTimer::timeout, this, &ConvertDialog::stepBand);
    convert();
}

ConvertDialog::~ConvertDialog() = default;

void ConvertDialog::buildForm(const QString& defaultName) {
    preview_ = new QLabel(this);
    preview_->setObjectName("picPREVIEW");
    preview_->setFixedSize(kPreviewWidth, kPreviewHeight);
    preview_->setFrameShape(QFrame::Box);

    auto* fill = new QRadioButton(tr("画面いっぱい"), this);
    fill->setObjectName("optFILL");
    fill->setToolTip(tr("はみ出す部分を切り取ります"));
    auto* letterbox = new QRadioButton(tr("全体を表示"), this);
    letterbox->setObjectName("optLETTERBOX");
    letterbox->setToolTip(tr("空いた部分を余白の色で埋めます"));
    fill->setChecked(true);
    fit_ = new QButtonGroup(this);
    fit_->addButton(fill, static_cast<int>(LogoFit::Fill));
    fit_->addButton(letterbox, static_cast<int>(LogoFit::Letterbox));
    auto* fits = new QHBoxLayout;
    fits->addWidget(fill);
    fits->addWidget(letterbox);
    fits->addStretch();

    background_ = new QComboBox(this);
    background_->setObjectName("cboBACK");
    background_->addItem(tr("黒"), 0x000000u);
    background_->addItem(tr("白"), 0xFFFFFFu);

    band_ = new QSpinBox(this);
    band_->setObjectName("spnBAND");
    band_->setRange(0, logoWidth_ == 320 ? kMaxBand320 : kMaxBand640);
    band_->setSingleStep(logoWidth_ == 320 ? 8 : 1);
    band_->setSpecialValueText(tr("なし"));
    band_->setSuffix(tr(" 色"));
    band_->setToolTip(tr("ｶﾗｰﾊﾟﾚｯﾄの最後の色を回転する帯に使います"));
    bandPlace_ = new QComboBox(this);
    bandPlace_->setObjectName("cboBANDPOS");
    bandPlace_->addItem(tr("下"), static_cast<int>(BandPlace::Bottom));
    bandPlace_->addItem(tr("上"), static_cast<int>(BandPlace::Top));
    auto* bands = new QHBoxLayout;
    bands->addWidget(band_);
    bands->addWidget(new QLabel(tr("位置"), this));
    bands->addWidget(bandPlace_);
    bands->addStretch();

    auto* folder = new QLabel(displayName(folder_), this);
    folder->setObjectName("lblFOLDER");
    name_ = new QLineEdit(defaultName, this);
    name_->setObjectName("txtNAME");

    auto* form = new QFormLayout;
    form->addRow(tr("合わせ方"), fits);
    form->addRow(tr("余白の色"), background_);
    form->addRow(tr("回転する帯"), bands);
    form->addRow(tr("保存先"), folder);
    form->addRow(tr("ファイル名"), name_);

    save_ = new QPushButton(tr("保存"), this);
    save_->setObjectName("cmdSAVE");
    save_->setDefault(true);
    auto* cancel = new QPushButton(tr("ｷｬﾝｾﾙ"), this);
    cancel->setObjectName("cmdCANCEL");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save_);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(preview_, 0, Qt::AlignHCenter);
    layout->addLayout(form);
    layout->addLayout(buttons);
    setFixedSize(sizeHint());

    connect(fit_, &QButtonGroup::idClicked, this, &ConvertDialog::convert);
    connect(background_, &QComboBox::currentIndexChanged, this, &ConvertDialog::convert);
    connect(band_, &QSpinBox::valueChanged, this, &ConvertDialog::convert);
    connect(bandPlace_, &QComboBox::currentIndexChanged, this, &ConvertDialog::convert);
    connect(save_, &QPushButton::clicked, this, &ConvertDialog::save);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

ConvertOptions ConvertDialog::options() const {
    ConvertOptions o;
    o.width = logoWidth_;
    o.fit = static_cast<LogoFit>(fit_->checkedId());
    o.background = background_->currentData().toUInt();
    o.band = band_->value();
    o.bandPlace = static_cast<BandPlace>(bandPlace_->currentData().toInt());
    return o;
}

void ConvertDialog::convert() {
    const ConvertOptions o = options();
    try {
        if (!fitted_ || fittedFit_ != o.fit || fittedBackground_ != o.background) {
            fitted_ = fitToLogo(picture_, o);
            fittedFit_ = o.fit;
            fittedBackground_ = o.background;
        }
        logo_ = quantiseLogo(*fitted_, o);
    } catch (const ConvertError&) {
        logo_.clear();
        save_->setEnabled(false);
        preview_->clear();
        turn_->stop();
        dialogs_.showMessage(tr("この画像からはロゴを作成できません。").toStdString(), title());
        return;
    }
    save_->setEnabled(true);
    frame_ = logoPicture(logo_);
    showFrame();
    if (o.band > 0)
        turn_->start();
    else
        turn_->stop();
}

// The logo at the boot screen's shape: its pixels are wide (320) or tall (640), so it is
// stretched to 4:3 as the screen shows it.
void ConvertDialog::showFrame() {
    preview_->setPixmap(QPixmap::fromImage(frame_.scaled(
        kPreviewWidth, kPreviewHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
}

// One step of the boot screen's rotation: each band entry takes the colour of the next.
void ConvertDialog::stepBand() {
    const int band = band_->value();
    QList<QRgb> colours = frame_.colorTable();
    if (band <= 0 || colours.size() < band) return;
    const auto first = colours.size() - band;
    colours.append(colours[first]);
    colours.remove(first);
    frame_.setColorTable(colours);
    showFrame();
}

std::string ConvertDialog::title() const {
    return tr(kTitle).toStdString();
}

bool ConvertDialog::nameIsUsable(const std::string& name) const {
    if (name.empty() || name == "." || name == "..") return false;
    for (const char ch : name) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || std::string_view("\\/:*?\"<>|").find(ch) != std::string_view::npos)
            return false;
    }
    return true;
}

void ConvertDialog::save() {
    QString text = name_->text().trimmed();
    if (!text.endsWith(QStringLiteral(".bmp"), Qt::CaseInsensitive)) text += QStringLiteral(".bmp");
    const std::string name = text.toUtf8().toStdString();
    if (!nameIsUsable(name)) {
        dialogs_.showMessage(tr("ファイル名に使えない文字が含まれています。\n"
                                "\\ / : * ? \" < > | は使えません。")
                                 .toStdString(),
                             title());
        return;
    }
    const std::string path = folder_ + name;
    // Any file of that name counts, hidden ones too: nothing is replaced unasked.
    if (fs_.FindFirstFileA(path) > -1 &&
        !dialogs_.askYesNo(tr("「%1」は既にあります。\n置き換えますか？").arg(text).toStdString(),
                           title()))
        return;
    try {
        fs_.WriteWholeFile(path, logo_);
    } catch (const FileError& e) {
        dialogs_.showMessage(
            tr("「%1」を保存できませんでした。（ErrCode=%2)").arg(text).arg(e.code()).toStdString(),
            title());
        return;
    }
    savedName_ = name;
    accept();
}

} // namespace tavirel
