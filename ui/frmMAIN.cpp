#include "ui/frmMAIN.h"
#include "bitmap/LogoWidth.h"
#include "core/AppInfo.h"
#include "core/FileError.h"
#include "ui/AppIcon.h"
#include "ui/Centre.h"
#include "ui/CountScrollBar.h"
#include "ui/Dialogs.h"
#include "ui/DirectoryList.h"
#include "ui/DriveList.h"
#include "ui/FileList.h"
#include "ui/FormLayout.h"
#include "ui/ImageControl.h"
#include "ui/Pictures.h"
#include "ui/Twips.h"
#include "ui/frmMAIN.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace tavirel {

namespace {

void applyFlags(QWidget* w, const ControlRow& row) {
    using namespace ControlFlag;
    if (row.flags & Hidden) w->hide();
    if (row.flags & Disabled) w->setEnabled(false);
    if (row.flags & White) {
        QPalette palette = w->palette();
        palette.setColor(QPalette::Window, Qt::white);
        palette.setColor(QPalette::Base, Qt::white);
        w->setPalette(palette);
        w->setAutoFillBackground(true);
    }
    if (auto* label = qobject_cast<QLabel*>(w)) {
        if (row.flags & Border) label->setFrameShape(QFrame::Box);
        if (row.flags & Centred) label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(row.flags & Wraps);
    }
    if (row.tip) w->setToolTip(QCoreApplication::translate("frmMAIN", row.tip));
}

} // namespace

frmMAIN::frmMAIN(FileServices& fs, Module1& m, Dialogs& dialogs, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      fs_(fs), m_(m), dialogs_(dialogs), lifecycle_(fs, m, form_, *this) {
    setObjectName("frmMAIN");
    setWindowTitle(QString::fromUtf8(kAppTitle));
    setWindowIcon(appIcon());
    resize(clientSize());
    buildForm();
    bindControls();
    connectHandlers();
    setTabOrderFromLayout();
    setupConvertHooks();
    setupRestoreHooks();
    cmdSET[0]->setFocus();
}

frmMAIN::~frmMAIN() = default;

QSize frmMAIN::clientSize() {
    return twipsSize(kMainClientWidth, kMainClientHeight);
}

void frmMAIN::buildForm() {
    for (const ControlRow& row : mainFormLayout()) {
        if (row.kind == ControlKind::ImageStack) {
            createImageStack(row);
            continue;
        }
        QWidget* container = row.container ? controls_.at(row.container) : this;
        QWidget* w = createControl(row, container);
        w->setObjectName(row.name);
        w->setGeometry(twipsRect(row.left, row.top, row.width, row.height));
        applyFlags(w, row);
        controls_[row.name] = w;
    }
}

QWidget* frmMAIN::createControl(const ControlRow& row, QWidget* container) {
    const QString text = QCoreApplication::translate("frmMAIN", row.text);
    switch (row.kind) {
    case ControlKind::Button: {
        auto* button = new QPushButton(text, container);
        button->setAutoDefault(true); // Enter presses the focused button
        return button;
    }
    case ControlKind::Label:
        return new QLabel(text, container);
    case ControlKind::Image:
        return new ImageControl(container);
    case ControlKind::Picture:
        return new QLabel(container);
    case ControlKind::Panel:
        return new QWidget(container);
    case ControlKind::ScrollBar: {
        auto* bar = new CountScrollBar(container);
        bar->setRange(0, 16);
        bar->setSingleStep(1);
        bar->setPageStep(1);
        bar->setTracking(false); // the change arrives when the thumb is released
        bar->setFocusPolicy(Qt::StrongFocus);
        return bar;
    }
    case ControlKind::List:
        return new FileList(container);
    case ControlKind::Drives:
        return new DriveList(container);
    case ControlKind::Dirs: {
        auto* dirs = new DirectoryList(container);
        dirs->setFileServices(fs_);
        return dirs;
    }
    case ControlKind::Progress: {
        auto* bar = new QProgressBar(container);
        bar->setTextVisible(false);
        return bar;
    }
    case ControlKind::ImageStack:
        break;
    }
    return new QWidget(container);
}

// The 256 preview images share one container, lowest in the window, so that bringing one to
// the front lifts it above the other images only.
void frmMAIN::createImageStack(const ControlRow& row) {
    imgStack_ = imgBMP.build(this, twipsRect(row.left, row.top, row.width, row.height));
    controls_["imgBMP"] = imgStack_;
}

template <typename T> T* frmMAIN::control(const char* name) const {
    return qobject_cast<T*>(controls_.at(name));
}

void frmMAIN::bindControls() {
    for (std::size_t i = 0; i < 3; ++i) {
        const std::string n = std::to_string(i);
        cmdSET[i] = control<QPushButton>(("cmdSET_" + n).c_str());
        Label1[i] = control<QLabel>(("Label1_" + n).c_str());
        imgCRT[i] = control<ImageControl>(("imgCRT_" + n).c_str());
        lblBMP[i] = control<QLabel>(("lblBMP_" + n).c_str());
    }
    lblCLRIMP = {control<QLabel>("lblCLRIMP_0"), control<QLabel>("lblCLRIMP_1")};
    label9 = control<QLabel>("label9");
    lblANIME = control<QLabel>("lblANIME");
    hsbPALET = control<QScrollBar>("hsbPALET");
    cmdBACK = control<QPushButton>("cmdBACK");
    cmdWRITE = control<QPushButton>("cmdWRITE");
    picPALET = controls_.at("picPALET");
    cmdTEST = control<QPushButton>("cmdTEST");
    cmdSTOP = control<QPushButton>("cmdSTOP");
    drvPATH = control<DriveList>("drvPATH");
    dirDRIVE = control<DirectoryList>("dirDRIVE");
    lstFILE = control<QListWidget>("lstFILE");
    cmdOK = control<QPushButton>("cmdOK");
    cmdESC = control<QPushButton>("cmdESC");
    cmdABOUTS = control<QPushButton>("cmdABOUTS");
    cmdURA = control<QPushButton>("cmdURA");
    picDMY = control<QLabel>("picDMY");
    pbrPALCHG = control<QProgressBar>("pbrPALCHG");

    QFont symbol(QStringLiteral("MT Extra"));
    symbol.setPointSizeF(4.8);
    symbol.setWeight(QFont::Normal);
    cmdURA->setFont(symbol);
}

void frmMAIN::connectHandlers() {
    const auto on = [this](QPushButton* button, void (frmMAIN::*handler)()) {
        connect(button, &QPushButton::clicked, this,
                [this, handler] { guarded([&] { (this->*handler)(); }); });
    };
    for (std::size_t i = 0; i < 3; ++i)
        connect(cmdSET[i], &QPushButton::clicked, this,
                [this, i] { guarded([&] { cmdSET_Click(static_cast<std::int16_t>(i)); }); });
    connect(cmdOK, &QPushButton::clicked, this,
            [this] { guarded([&] { lifecycle_.cmdOK_Click(); }); });
    connect(cmdESC, &QPushButton::clicked, this,
            [this] { guarded([&] { lifecycle_.cmdESC_Click(); }); });
    on(cmdABOUTS, &frmMAIN::cmdABOUTS_Click);
    on(cmdURA, &frmMAIN::cmdURA_Click);
    on(cmdBACK, &frmMAIN::cmdBACK_Click);
    on(cmdWRITE, &frmMAIN::cmdWRITE_Click);
    on(cmdTEST, &frmMAIN::cmdTEST_Click);
    on(cmdSTOP, &frmMAIN::cmdSTOP_Click);
    connect(hsbPALET, &QScrollBar::valueChanged, this,
            [this] { guarded([&] { hsbPALET_Change(); }); });
    connect(drvPATH, &DriveList::driveChanged, this,
            [this] { guarded([&] { drvPATH_Change(); }); });
    connect(dirDRIVE, &DirectoryList::pathChanged, this,
            [this] { guarded([&] { dirDRIVE_Change(); }); });
    connect(dirDRIVE, &DirectoryList::openFailed, this,
            [this](const FileError& e) { dialogs_.showMessage(errorText(e), kAppTitle); });
    // A click is a change of the selection, by the mouse or by keys that select. Focus alone
    // makes an entry current without selecting it, and selects nothing.
    connect(lstFILE, &QListWidget::itemSelectionChanged, this,
            [this] { guarded([&] { lstFILE_Click(); }); });
}

void frmMAIN::setTabOrderFromLayout() {
    std::vector<std::pair<int, QWidget*>> order;
    for (const ControlRow& row : mainFormLayout()) {
        if (row.tab < 0) continue;
        QWidget* w = controls_.at(row.name);
        const bool takesFocus = qobject_cast<QPushButton*>(w) || qobject_cast<QScrollBar*>(w) ||
                                qobject_cast<QAbstractItemView*>(w) || qobject_cast<QComboBox*>(w);
        if (takesFocus)
            order.emplace_back(row.tab, w);
        else
            w->setFocusPolicy(Qt::NoFocus);
    }
    std::sort(order.begin(), order.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1].second, order[i].second);
}

void frmMAIN::guarded(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const FileError& e) {
        dialogs_.showMessage(errorText(e), kAppTitle);
    } catch (const std::bad_alloc&) {
        dialogs_.showMessage(errorText(ErrCode::OutOfMemory), kAppTitle);
    } catch (const std::exception&) {
        dialogs_.showMessage(errorText(ErrCode::Internal), kAppTitle);
    }
}

void frmMAIN::Form_Load() {
    guarded([&] {
        drvPATH->fill(fs_);
        lifecycle_.Form_Load();
    });
}

// Enter presses the focused command button (the buttons do that themselves), else "設定";
// Esc presses "終了".
void frmMAIN::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && cmdOK->isEnabled()) {
        cmdOK->click();
        return;
    }
    if (event->key() == Qt::Key_Escape && cmdESC->isEnabled()) {
        cmdESC->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void frmMAIN::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Form_Resize();
}

// The window keeps its size: a drag of the frame snaps back; minimized it is left alone.
void frmMAIN::Form_Resize() {
    if (isMinimized()) return;
    if (size() != clientSize()) resize(clientSize());
}

// Once the window has been painted, the preview images that add nothing to its picture are made.
void frmMAIN::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    if (firstPaintDone_) return;
    firstPaintDone_ = true;
    QTimer::singleShot(0, this, [this] { imgBMP.complete(); });
}

void frmMAIN::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (centred_) return;
    centred_ = true;
    centreOnScreen(*this);
}

void frmMAIN::closeEvent(QCloseEvent* event) {
    std::int16_t cancel = 0;
    guarded([&] { lifecycle_.Form_QueryUnload(cancel, 0); });
    event->accept(); // closing is never refused
    guarded([&] { lifecycle_.Form_Unload(cancel); });
}

// ---- What the core asks of the window ----

void frmMAIN::SetDrivePath(const std::string& path) {
    const char before = drvPATH->drive();
    drvPATH->setDrive(path);
    // Pointing the list at the drive it already shows raises no change by itself.
    if (drvPATH->drive() == before) drvPATH_Change();
}

void frmMAIN::SetDirPath(const std::string& path) {
    const std::string before = dirDRIVE->path();
    dirDRIVE->setPath(path);
    // The list may already show the directory; CurrentDir must follow it all the same.
    if (dirDRIVE->path() == before) dirDRIVE_Change();
}

void frmMAIN::LoadSlotPreview(int slot, const std::string& path) {
    imgCRT[static_cast<std::size_t>(slot)]->setPicture(decodePicture(fs_, path));
}

std::int32_t frmMAIN::MeasurePictureWidth(const std::string& path) {
    // A whole logo of the format is measured by its header: decoding it would give the same
    // width. The hidden picture box takes the picture's size; its pixels are never shown.
    if (const std::optional<std::int32_t> width = LogoWidthFromHeader(fs_, path)) {
        picDMY->resize(*width, 400);
        return *width;
    }
    const QImage picture = decodePicture(fs_, path);
    picDMY->setPixmap(QPixmap::fromImage(picture));
    picDMY->resize(picture.size()); // it sizes itself to its picture
    return picture.width();
}

void frmMAIN::SetPaletteSize(std::int16_t size) {
    hsbPALET->setMaximum(size);
}
std::int16_t frmMAIN::PaletteSize() const {
    return static_cast<std::int16_t>(hsbPALET->maximum());
}

void frmMAIN::SetAssignment(int slot, const std::string& path) {
    lblBMP[static_cast<std::size_t>(slot)]->setText(QString::fromStdString(path));
    lblBMP[static_cast<std::size_t>(slot)]->setProperty("bytes", QByteArray::fromStdString(path));
}

std::string frmMAIN::Assignment(int slot) const {
    return lblBMP[static_cast<std::size_t>(slot)]->property("bytes").toByteArray().toStdString();
}

// The core marks its texts in the context "core" (core/Wording.h).
std::string frmMAIN::Translate(const char* japanese) const {
    return QCoreApplication::translate("core", japanese).toStdString();
}

void frmMAIN::ShowMessage(const std::string& text, const std::string& title) {
    dialogs_.showMessage(text, title);
}

void frmMAIN::CloseWindow() {
    close();
}

void frmMAIN::EndProgram() {
    if (ended_) return;
    ended_ = true;
    if (stepWait_) stepWait_->quit();
    if (onEnd_) onEnd_();
}

// ---- What the frame builder asks of the window ----

// The bar counts in half steps, as the builder's copy phase does.
void frmMAIN::SetProgressMax(double maximum) {
    // A maximum of 0 would turn the bar into Qt's busy indicator: it stays a bar, held full.
    pbrPALCHG->setMaximum(std::max(1, static_cast<int>(std::lround(maximum * 2))));
}
void frmMAIN::SetProgressValue(double value) {
    const int scaled = static_cast<int>(std::lround(value * 2));
    pbrPALCHG->setValue(
        std::clamp(scaled, pbrPALCHG->minimum(), pbrPALCHG->maximum())); // held at full
}
void frmMAIN::ShowProgress(bool shown) {
    pbrPALCHG->setVisible(shown);
}
void frmMAIN::ShowPalettePanel(bool shown) {
    picPALET->setVisible(shown);
    coverSet();
}
// A disabled panel loses the key focus; it comes back to Test when the panel is usable again,
// so that Enter never falls through to a button the user did not choose.
void frmMAIN::EnablePalettePanel(bool enabled) {
    if (!enabled) {
        const QWidget* focus = focusWidget();
        panelHadFocus_ = focus && picPALET->isAncestorOf(focus);
    }
    picPALET->setEnabled(enabled);
    if (enabled && panelHadFocus_ && !focusWidget())
        (cmdTEST->isEnabled() ? cmdTEST : cmdSTOP)->setFocus();
}

// "Set" lies under the Test panel. While the panel covers it, it is hidden as well, so that
// neither Tab nor Enter can reach it; it shows again when the panel goes.
void frmMAIN::ShowSet(bool shown) {
    writeShown_ = shown;
    coverSet();
}
void frmMAIN::coverSet() {
    cmdWRITE->setVisible(writeShown_ && picPALET->isHidden());
}

// The key focus follows the button that takes over from one that disables itself: Stop after
// Test, Test after Stop. Qt would otherwise hand it to the next control in the chain.
void frmMAIN::handFocus(QPushButton* from, QPushButton* to) {
    const QWidget* focus = focusWidget();
    if (!focus || focus == from || !focus->isEnabled() || focus->isHidden()) to->setFocus();
}
void frmMAIN::ProcessEvents() {
    QCoreApplication::processEvents();
}
void frmMAIN::SetHourglass(bool busy) {
    if (busy)
        setCursor(Qt::WaitCursor);
    else
        unsetCursor();
}
void frmMAIN::HideImage(int index) {
    imgBMP[static_cast<std::size_t>(index)]->hide();
}
void frmMAIN::ShowImage(int index) {
    imgBMP[static_cast<std::size_t>(index)]->show();
}
// Hides images 1 to `last` and shows image 0 in front: the still picture, or nothing.
void frmMAIN::bringFirstImageForward(int last) {
    for (int i = 1; i <= last; ++i) imgBMP[static_cast<std::size_t>(i)]->hide();
    imgBMP[0]->show();
    imgBMP[0]->raise();
}
void frmMAIN::BringImageToFront(int index) {
    imgBMP[static_cast<std::size_t>(index)]->raise();
}
// The frames of a build share one picture; each brings only its own colour table.
void frmMAIN::LoadImagePicture(int index, const std::string& path) {
    ImageControl* image = imgBMP[static_cast<std::size_t>(index)];
    image->setPicture(
        framePictures_.picture(fs_, path, image->size() - QSize(2, 2), PaletteSize()));
}

} // namespace tavirel
