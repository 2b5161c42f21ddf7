// The main window: the composition of the form and its features, and the gate every handler
// the user sets off goes through.
#include "ui/frmMAIN.h"

#include "bitmap/LogoFormat.h"
#include "core/AppInfo.h"
#include "core/Session.h"
#include "files/FileError.h"
#include "ui/AppIcon.h"
#include "ui/Centre.h"
#include "ui/CountScrollBar.h"
#include "ui/Dialogs.h"
#include "ui/DirectoryList.h"
#include "ui/DriveList.h"
#include "ui/FileList.h"
#include "ui/FormBuilder.h"
#include "ui/FormLayout.h"
#include "ui/Twips.h"
#include "ui/frmABOUTS.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

namespace tavirel {

frmMAIN::frmMAIN(Session& session, Dialogs& dialogs, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      session_(session), fs_(session.files()), dialogs_(dialogs),
      lifecycle_(session, state_, *this), c_(buildMainForm(*this, fs_)),
      preview_(fs_, c_.imgBMP, *c_.pbrPALCHG), player_(state_, preview_),
      editor_(session, dialogs, state_, preview_, player_,
              {c_.lblANIME,
               c_.lblCLRIMP,
               c_.hsbPALET,
               c_.cmdBACK,
               c_.cmdWRITE,
               c_.picPALET,
               c_.cmdTEST,
               c_.cmdSTOP,
               {c_.drvPATH, c_.dirDRIVE, c_.lstFILE},
               this}),
      browser_(fs_, state_, editor_, {c_.drvPATH, c_.dirDRIVE, c_.lstFILE, this}),
      simulation_(session, state_, dialogs, *this, {preview_.area(), this}),
      screenSlots_(session, dialogs, lifecycle_, state_, *this, *this, simulation_,
                   {c_.cmdSET, c_.Label1, c_.imgCRT, c_.lblBMP}),
      importer_(session, dialogs, state_, browser_, *this, {c_.lstFILE, preview_.area(), this}),
      diskQuestion_(fs_, dialogs, browser_) {
    setObjectName("frmMAIN");
    setWindowTitle(QString::fromUtf8(kAppTitle));
    setWindowIcon(appIcon());
    // One size, told to the window manager as the least and the most: the flags alone leave
    // maximise to the ones that read only the size hints (Wayland compositors offer it to any
    // window whose size may change), and a maximised window would only snap back.
    setFixedSize(clientSize());
    connectHandlers();
    c_.cmdSET[0]->setFocus();
}

frmMAIN::~frmMAIN() = default;

void frmMAIN::setDiskMapper(DiskMapper mapDisk, bool folders) {
    session_.setDiskMapper(mapDisk);
    diskQuestion_.setDiskMapper(std::move(mapDisk), folders);
}

QSize frmMAIN::clientSize() {
    return twipsSize(kMainClientWidth, kMainClientHeight);
}

// The events of the form and their handlers.
void frmMAIN::connectHandlers() {
    const auto on = [this](QPushButton* button, UserAction action, std::function<void()> handler) {
        connect(button, &QPushButton::clicked, this,
                [this, action, handler] { run(action, handler); });
    };
    for (std::size_t i = 0; i < c_.cmdSET.size(); ++i)
        on(c_.cmdSET[i], UserAction::Assign,
           [this, i] { screenSlots_.cmdSET_Click(static_cast<std::int16_t>(i)); });
    on(c_.cmdOK, UserAction::Apply, [this] { lifecycle_.cmdOK_Click(); });
    on(c_.cmdESC, UserAction::Quit, [this] { lifecycle_.cmdESC_Click(); });
    on(c_.cmdABOUTS, UserAction::About, [this] { cmdABOUTS_Click(); });
    on(c_.cmdURA, UserAction::FormatSwitch, [this] { cmdURA_Click(); });
    on(c_.cmdBACK, UserAction::Revert, [this] { editor_.cmdBACK_Click(); });
    on(c_.cmdWRITE, UserAction::Set, [this] { editor_.cmdWRITE_Click(); });
    on(c_.cmdTEST, UserAction::Test, [this] { editor_.cmdTEST_Click(); });
    on(c_.cmdSTOP, UserAction::Stop, [this] { editor_.cmdSTOP_Click(); });
    connect(c_.hsbPALET, &QScrollBar::valueChanged, this,
            [this] { run(UserAction::Count, [this] { editor_.hsbPALET_Change(); }); });
    connect(c_.drvPATH, &DriveList::driveChanged, this,
            [this] { run(UserAction::Browse, [this] { browser_.drvPATH_Change(); }); });
    connect(c_.dirDRIVE, &DirectoryList::pathChanged, this,
            [this] { run(UserAction::Browse, [this] { browser_.dirDRIVE_Change(); }); });
    connect(c_.dirDRIVE, &DirectoryList::openFailed, this,
            [this](const FileError& e) { dialogs_.showMessage(errorText(e), kAppTitle); });
    c_.drvPATH->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(c_.drvPATH, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        run(UserAction::Menu, [this, pos] { drvPATH_ContextMenu(pos); });
    });
    // A click is a change of the selection, by the mouse or by keys that select. Focus alone
    // makes an entry current without selecting it, and selects nothing.
    connect(c_.lstFILE, &QListWidget::itemSelectionChanged, this,
            [this] { run(UserAction::Select, [this] { browser_.lstFILE_Click(); }); });
}

// The one place where the preview's phase holds a handler back (UserActions.cpp says what it
// holds back when). What waits for a build runs once the handler that built has returned.
void frmMAIN::run(UserAction action, std::function<void()> handler) {
    if (state_.ended) return;
    switch (admission(action, state_.phase)) {
    case Admission::AfterBuild:
        afterBuild_.emplace_back(action, std::move(handler));
        return;
    case Admission::StopFirst:
        editor_.stopPreview();
        break;
    case Admission::Run:
        break;
    }
    ++running_;
    guarded(handler);
    --running_;
    if (running_ == 0) runAfterBuild();
}

void frmMAIN::runAfterBuild() {
    while (!afterBuild_.empty() && state_.phase != PreviewPhase::Building && !state_.ended) {
        auto [action, handler] = std::move(afterBuild_.front());
        afterBuild_.pop_front();
        run(action, std::move(handler));
    }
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
        browser_.fillDrives();
        lifecycle_.Form_Load();
    });
}

// Enter presses the focused command button (the buttons do that themselves), else "設定";
// Esc presses "終了".
void frmMAIN::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        c_.cmdOK->isEnabled()) {
        c_.cmdOK->click();
        return;
    }
    if (event->key() == Qt::Key_Escape && c_.cmdESC->isEnabled()) {
        c_.cmdESC->click();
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
    QTimer::singleShot(0, this, [this] { c_.imgBMP.complete(); });
}

void frmMAIN::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (centred_) return;
    centred_ = true;
    centreOnScreen(*this);
}

// Closing ends the program, at once also while the preview plays; during a frame build it
// waits until the build is over.
void frmMAIN::closeEvent(QCloseEvent* event) {
    if (!state_.ended && admission(UserAction::Close, state_.phase) == Admission::AfterBuild) {
        event->ignore();
        afterBuild_.emplace_back(UserAction::Close, [this] { close(); });
        return;
    }
    std::int16_t cancel = 0;
    guarded([&] { lifecycle_.Form_QueryUnload(cancel, 0); });
    event->accept(); // closing is never refused
    guarded([&] { lifecycle_.Form_Unload(cancel); });
}

// The drive list's menu: the Windows 95 disk can be chosen again at any time.
void frmMAIN::drvPATH_ContextMenu(const QPoint& pos) {
    QMenu menu(this);
    QAction* choose = menu.addAction(
        QCoreApplication::translate("frmMAIN", "別の Windows 95 のディスクを選ぶ..."));
    if (menu.exec(c_.drvPATH->mapToGlobal(pos)) != choose) return;
    run(UserAction::ChooseDisk, [this] { chooseWindowsDisk(); });
}

// The disk chosen is the installation from now on, in the installed format: what the start
// shows for a disk, the browser on it.
void frmMAIN::chooseWindowsDisk() {
    choosingAnotherDisk_ = true;
    const bool chosen = lifecycle_.chooseWindowsDisk();
    choosingAnotherDisk_ = false;
    if (!chosen) return;
    browser_.showFormat(true);
    screenSlots_.enableAssigning(true);
}

void frmMAIN::cmdURA_Click() {
    editor_.ShowPalettePanel(false);
    editor_.showSet(false);
    preview_.clearStill();
    state_.SelectedFile.clear();
    state_.LogoWidth = LogoFormat::otherWidth(state_.LogoWidth);
    editor_.setPaletteSize(LogoFormat::otherPaletteSize(state_.PaletteSize));
    editor_.enableCount(false);
    // A count cut back to the new maximum shows the Test panel again; with nothing selected
    // there is nothing to test, nor to revert.
    editor_.ShowPalettePanel(false);
    editor_.enableRevert(false);
    const bool installed = state_.LogoWidth == state_.SystemLogoWidth;
    browser_.showFormat(installed);
    screenSlots_.enableAssigning(installed);
    browser_.GetFile();
}

void frmMAIN::cmdABOUTS_Click() {
    frmABOUTS about(this);
    about.Form_Load();
    about.exec();
}

} // namespace tavirel
