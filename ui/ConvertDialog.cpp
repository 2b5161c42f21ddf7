#include "ui/ConvertDialog.h"

#include "core/KeptOriginals.h"
#include "core/LogoFiles.h"
#include "core/Session.h"
#include "files/FileError.h"
#include "files/FileServices.h"
#include "pictures/PictureImport.h"
#include "ui/Dialogs.h"
#include "ui/Pictures.h"

#include <QButtonGroup>
#include <QColorDialog>
#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QThreadPool>
#include <QTimer>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace tavirel {

namespace {
constexpr int kTurnMs = 100; // the main window's preview speed
const char* const kTitle = QT_TRANSLATE_NOOP("tavirel::ConvertDialog", "画像からロゴを作成");
// It is both the index of the chosen colour and the number of fixed entries before it;
// takeBackground() uses it in both ways.
constexpr int kCustomColour = 2; // the margin list: black, white, then the colour chosen

// A small square of the colour, for the margin list and its button.
QIcon swatch(std::uint32_t rgb) {
    QPixmap square(16, 12);
    square.fill(QColor::fromRgb(rgb));
    QPainter painter(&square);
    painter.setPen(Qt::darkGray);
    // A rectangle's outline is drawn one pixel wider and higher than its size, so 15 by 11 just
    // frames the 16 by 12 square. Without the adjustment the right and bottom edges would fall
    // outside.
    painter.drawRect(square.rect().adjusted(0, 0, -1, -1));
    return QIcon(square);
}
} // namespace

ConvertDialog::ConvertDialog(Session& session, Dialogs& dialogs, std::string folder,
                             RgbaImage picture, const QString& defaultName, int logoWidth,
                             QWidget* parent, QThreadPool* workers)
    : QDialog(parent), session_(session), fs_(session.files()), dialogs_(dialogs),
      folder_(std::move(folder)), picture_(std::make_shared<const RgbaImage>(std::move(picture))),
      logoWidth_(logoWidth), workers_(workers ? workers : QThreadPool::globalInstance()) {
    setObjectName("ConvertDialog");
    setWindowTitle(tr(kTitle));
    watcher_ = new QFutureWatcher<Converted>(this);
    connect(watcher_, &QFutureWatcherBase::finished, this, &ConvertDialog::collect);
    buildForm(defaultName);
    turn_ = new QTimer(this);
    turn_->setInterval(kTurnMs);
    connect(turn_, &QTimer::timeout, this, &ConvertDialog::stepBand);
    optionsChanged();
}

// A conversion still running finishes on its worker; it holds its own copies of what it needs.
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
    // The button ids are the LogoFit values themselves; options() casts the checked id back.
    fit_->addButton(fill, static_cast<int>(LogoFit::Fill));
    fit_->addButton(letterbox, static_cast<int>(LogoFit::Letterbox));
    auto* fits = new QHBoxLayout;
    fits->addWidget(fill);
    fits->addWidget(letterbox);
    fits->addStretch();

    background_ = new QComboBox(this);
    background_->setObjectName("cboBACK");
    // Each entry carries its colour as 0xRRGGBB in its data, which is what options() reads; the
    // text and the icon are only for show.
    background_->addItem(swatch(0x000000), tr("黒"), 0x000000u);
    background_->addItem(swatch(0xFFFFFF), tr("白"), 0xFFFFFFu);
    // The entry of a chosen colour comes later: the list widens into the row's free space.
    background_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    backgroundColour_ = new QPushButton(swatch(0x000000), tr("色を選ぶ..."), this);
    backgroundColour_->setObjectName("cmdBACKCOLOR");
    backgroundColour_->setToolTip(tr("余白の色を自由に選びます"));
    // A dialog's button would otherwise take over as the default while it has the focus; with this
    // off, Enter there still means save.
    backgroundColour_->setAutoDefault(false);
    auto* backgrounds = new QHBoxLayout;
    backgrounds->addWidget(background_);
    backgrounds->addWidget(backgroundColour_);
    backgrounds->addStretch();

    band_ = new QSpinBox(this);
    band_->setObjectName("spnBAND");
    // The largest band and the step both depend on the logo's width: a 320 logo goes in steps of 8
    // colours, any other in steps of 1.
    band_->setRange(0, logoWidth_ == 320 ? kMaxBand320 : kMaxBand640);
    band_->setSingleStep(logoWidth_ == 320 ? 8 : 1);
    // Shown in place of the minimum, 0, which means no band.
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
    form->addRow(tr("余白の色"), backgrounds);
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
    // Fixed once everything is in the layout, since the size hint counts only what has been added.
    setFixedSize(sizeHint());

    // Connected only after the controls have their first values, so filling the form starts no
    // conversion.
    connect(fit_, &QButtonGroup::idClicked, this, &ConvertDialog::optionsChanged);
    // The index has already changed when this runs, so options() gives the new entry's colour for
    // the button's icon.
    connect(background_, &QComboBox::currentIndexChanged, this, [this] {
        backgroundColour_->setIcon(swatch(options().background));
        optionsChanged();
    });
    connect(backgroundColour_, &QPushButton::clicked, this, &ConvertDialog::chooseBackground);
    connect(band_, &QSpinBox::valueChanged, this, &ConvertDialog::optionsChanged);
    connect(bandPlace_, &QComboBox::currentIndexChanged, this, &ConvertDialog::optionsChanged);
    connect(save_, &QPushButton::clicked, this, &ConvertDialog::save);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// A copy of the form's state at this moment. The worker gets this copy and never reads the
// widgets, which belong to the dialog's thread.
ConvertOptions ConvertDialog::options() const {
    ConvertOptions o;
    o.width = logoWidth_;
    o.fit = static_cast<LogoFit>(fit_->checkedId());
    o.background = background_->currentData().toUInt();
    o.band = band_->value();
    o.bandPlace = static_cast<BandPlace>(bandPlace_->currentData().toInt());
    return o;
}

// Qt's own colour chooser, opened without a loop of its own: the colour comes back by signal.
void ConvertDialog::chooseBackground() {
    auto* chooser = new QColorDialog(QColor::fromRgb(options().background), this);
    chooser->setObjectName("dlgBACKCOLOR");
    chooser->setWindowTitle(tr("余白の色"));
    chooser->setAttribute(Qt::WA_DeleteOnClose);
    // colorSelected comes only when the chooser is accepted, so cancelling it leaves the colour as
    // it was.
    connect(chooser, &QColorDialog::colorSelected, this, &ConvertDialog::takeBackground);
    chooser->open();
}

// Black and white are the list's own entries; any other colour becomes its third. Choosing
// an entry converts through the list's change; a new colour for the entry shown converts here.
void ConvertDialog::takeBackground(const QColor& colour) {
    // QColor::rgb() sets the alpha byte, so black comes as 0xFF000000; without the mask it would
    // never equal the list's 0x000000.
    const std::uint32_t rgb = colour.rgb() & 0xFFFFFFu;
    int entry = kCustomColour;
    for (int i = 0; i < kCustomColour; ++i)
        if (background_->itemData(i).toUInt() == rgb) entry = i;
    if (entry == kCustomColour) {
        // The third entry is added with the first chosen colour, when the list has 2 entries. From
        // then on it has 3, and the entry is only recoloured.
        if (background_->count() <= kCustomColour)
            background_->addItem(swatch(rgb), tr("選んだ色"), rgb);
        background_->setItemIcon(kCustomColour, swatch(rgb));
        // The colour must be in place before the index changes below, because that change converts
        // at once with the entry's data.
        background_->setItemData(kCustomColour, rgb);
    }
    if (background_->currentIndex() != entry) {
        background_->setCurrentIndex(entry);
    } else if (entry == kCustomColour) {
        // Going from a chosen red to a chosen green keeps index 2, so the list sends no change and
        // the icon and the conversion are seen to here.
        backgroundColour_->setIcon(swatch(rgb));
        optionsChanged();
    }
}

// Runs on a worker and touches no member of the dialog: all it needs comes in by value or as
// shared constant data. A null `fitted` means the picture has still to be fitted to these options.
ConvertDialog::Converted ConvertDialog::convertOn(std::shared_ptr<const RgbaImage> picture,
                                                  std::shared_ptr<const RgbaImage> fitted,
                                                  ConvertOptions options, int generation) {
    Converted result;
    // Filled in before anything can fail, so that a failed result can also be matched to its
    // options.
    result.generation = generation;
    result.options = options;
    // Nothing may escape a worker: every failure is a result.
    try {
        if (!fitted) fitted = std::make_shared<const RgbaImage>(fitToLogo(*picture, options));
        // Stored before the colours are reduced: should a later step fail, collect() can still
        // keep the fitting.
        result.fitted = fitted;
        result.logo = quantiseLogo(*fitted, options);
        result.frame = logoPicture(result.logo);
    } catch (const std::exception&) {
        result.failed = true;
    }
    return result;
}

void ConvertDialog::optionsChanged() {
    // The number tells a current result from a stale one. If three changes come while conversion 5
    // runs, the count is at 8 when it ends; result 5 is dropped and a single conversion follows,
    // for 8, with the steps between left out.
    ++generation_;
    // A conversion under way is stale now; when it ends, collect() starts the next one.
    if (!running_) startConversion();
}

void ConvertDialog::startConversion() {
    const ConvertOptions o = options();
    // The fitting is reused when neither the fit nor the margin colour has changed since it was
    // made. The band's size and place do not count here, so they go straight to the reduction of
    // colours.
    const bool sameFit = fitted_ && fittedFit_ == o.fit && fittedBackground_ == o.background;
    setCursor(Qt::BusyCursor);
    running_ = QtConcurrent::run(workers_, &ConvertDialog::convertOn, picture_,
                                 sameFit ? fitted_ : nullptr, o, generation_);
    watcher_->setFuture(*running_);
}

// Called by the watcher's signal and directly by save(), so the same conversion may be announced
// after its result was taken.
void ConvertDialog::collect() {
    if (!running_ || !running_->isFinished()) return; // taken already, by save()
    Converted result = running_->result();
    // Emptied before the steps below: startConversion() fills it again, and optionsChanged() takes
    // a filled running_ to mean that a conversion is under way.
    running_.reset();
    // Kept even from a stale or failed result, together with the options it was made with, so the
    // next conversion can compare them and perhaps skip the fitting.
    if (result.fitted) {
        fitted_ = result.fitted;
        fittedFit_ = result.options.fit;
        fittedBackground_ = result.options.background;
    }
    if (result.generation != generation_) return startConversion(); // stale: dropped
    // Reached only with a current result, so the busy pointer stays through a chain of restarts.
    unsetCursor();
    showConverted(result);
}

void ConvertDialog::showConverted(Converted& result) {
    if (result.failed) {
        // An empty logo_ also stops save(), which may have been waiting for this very conversion.
        logo_.clear();
        save_->setEnabled(false);
        preview_->clear();
        turn_->stop();
        dialogs_.showMessage(tr("この画像からはロゴを作成できません。").toStdString(), title());
        return;
    }
    save_->setEnabled(true);
    logo_ = std::move(result.logo);
    frame_ = result.frame;
    // The band of the logo shown, not the spin box's value: the box may change while this logo is
    // still turning and the next one is being made.
    shownBand_ = result.options.band;
    showFrame();
    if (shownBand_ > 0)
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
    // With 256 colours and a band of 8, first is 248. Its colour is appended as entry 256, and
    // removing entry 248 moves the others down by one: 249 goes to 248, and the old 248 ends up at
    // 255. After 8 steps the order is the first again. Only frame_ changes; the bytes in logo_
    // keep their colours.
    QList<QRgb> colours = frame_.colorTable();
    if (shownBand_ <= 0 || colours.size() < shownBand_) return;
    const auto first = colours.size() - shownBand_;
    colours.append(colours[first]);
    colours.remove(first);
    frame_.setColorTable(colours);
    showFrame();
}

std::string ConvertDialog::title() const {
    return tr(kTitle).toStdString();
}

// Refusing the separators and the colon keeps the file in folder_, as the name is simply appended
// to it.
bool ConvertDialog::nameIsUsable(const std::string& name) const {
    if (name.empty() || name == "." || name == "..") return false;
    for (const char ch : name) {
        // char may be signed: without the cast the bytes of a Japanese name in UTF-8 would be
        // negative, pass for control characters and be refused.
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || std::string_view("\\/:*?\"<>|").find(ch) != std::string_view::npos)
            return false;
    }
    return true;
}

// Any file of that name counts, hidden ones too: nothing is replaced unasked. The names the
// screens' originals are kept under are asked about even before such a copy exists, as restore
// would take whatever is saved there for the original.
bool ConvertDialog::confirmOverwrite(const std::string& path, const QString& shown) {
    const bool exists = fs_.FindFirstFileA(path) > -1;
    if (const int slot = keptCopySlot(fs_, session_.m(), path); slot >= 0) {
        const QString screen =
            QCoreApplication::translate("core", kSlots[static_cast<std::size_t>(slot)].screenName);
        const QString question =
            exists ? tr("「%1」は「%2」の元のロゴを控えたものです。\n"
                        "置き換えると、元のロゴには戻せなくなります。\n置き換えますか？")
                   : tr("「%1」は「%2」の元のロゴを控える名前です。\n"
                        "ここに保存すると、元のロゴとして扱われます。\n保存しますか？");
        return dialogs_.askYesNo(question.arg(shown, screen).toStdString(), title());
    }
    return !exists ||
           dialogs_.askYesNo(
               tr("「%1」は既にあります。\n置き換えますか？").arg(shown).toStdString(), title());
}

void ConvertDialog::save() {
    // What is saved is the logo of the options shown.
    while (running_) {
        running_->waitForFinished();
        collect();
    }
    if (logo_.empty()) return;
    const QString text =
        QString::fromStdString(withBmpSuffix(name_->text().trimmed().toStdString()));
    const std::string name = text.toUtf8().toStdString();
    if (!nameIsUsable(name)) {
        dialogs_.showMessage(tr("ファイル名に使えない文字が含まれています。\n"
                                "\\ / : * ? \" < > | は使えません。")
                                 .toStdString(),
                             title());
        return;
    }
    const std::string path = folder_ + name;
    // The image is held from the question to the write, so that what was asked about is what
    // is replaced; the session's save is the change, with the start logo's copy in it.
    const ChangeScope held(fs_);
    if (!confirmOverwrite(path, text)) return;
    try {
        session_.saveFiles({{path, &logo_}});
    } catch (const FileError& e) {
        dialogs_.showMessage(withCause(tr("「%1」を保存できませんでした。（ErrCode=%2)")
                                           .arg(text)
                                           .arg(e.code())
                                           .toStdString(),
                                       e),
                             title());
        return;
    }
    savedName_ = name;
    accept();
}

} // namespace tavirel
