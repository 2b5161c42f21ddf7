// 「起動画面を再現」 from the window's preview and its screen slots.
#include "ui/BootSimulation.h"

#include "bitmap/LogoPicture.h"
#include "core/AppInfo.h"
#include "core/Installation.h"
#include "core/LogoFiles.h"
#include "core/MsdosSys.h"
#include "core/Session.h"
#include "files/FileError.h"
#include "files/FileServices.h"
#include "ui/BootView.h"
#include "ui/Dialogs.h"
#include "ui/Language.h"
#include "ui/Pictures.h"
#include "ui/UserActions.h"
#include "ui/WindowState.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QWidget>

namespace tavirel {

namespace {

const char* const kMenuText = QT_TRANSLATE_NOOP("frmMAIN", "起動画面を再現");
const char* const kHowTo =
    QT_TRANSLATE_NOOP("frmMAIN", "ダブルクリックか右クリックのメニューで、起動画面を再現します。");

// A logo is some 130 KB; a file many times as long is none, and is not read whole.
constexpr std::uint64_t kLongestLogo = 4 * 1024 * 1024;

// A logo that could not be read, and its file.
struct UnreadableLogo {
    std::string path;
    FileError error;
};

LogoPicture readLogo(FileServices& fs, const std::string& path) {
    try {
        const auto file = fs.OpenForRead(path);
        if (file->size() > kLongestLogo) throw FileError(ErrCode::InvalidPicture, path);
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(file->size()));
        file->readAt(0, bytes.data(), bytes.size());
        return decodeLogoPicture(bytes, path);
    } catch (const FileError& e) {
        throw UnreadableLogo{path, e};
    }
}

} // namespace

BootSimulation::BootSimulation(Session& session, const WindowState& state, Dialogs& dialogs,
                               HandlerGate& gate, Controls controls)
    : session_(session), fs_(session.files()), state_(state), dialogs_(dialogs), gate_(gate),
      c_(controls) {
    c_.preview->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(c_.preview, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        gate_.run(UserAction::Menu, [=, this] { previewMenu(p); });
    });
    // A double-click on the images in it reaches the area, which they leave it to, and so
    // does the question what the area does.
    c_.preview->installEventFilter(this);
    c_.preview->setToolTip(howToText());
}

BootSimulation::~BootSimulation() {
    delete view_.data();
}

QString BootSimulation::menuText() {
    return QCoreApplication::translate("frmMAIN", kMenuText);
}

QString BootSimulation::howToText() {
    return QCoreApplication::translate("frmMAIN", kHowTo);
}

bool BootSimulation::canOpenPreview() const {
    return !state_.SelectedFile.empty();
}

BootView* BootSimulation::view() const {
    return view_.data();
}

bool BootSimulation::eventFilter(QObject* watched, QEvent* event) {
    if (watched == c_.preview && event->type() == QEvent::MouseButtonDblClick &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        gate_.run(UserAction::Simulate, [this] { openPreview(); });
        return true;
    }
    return QObject::eventFilter(watched, event);
}

// The preview's menu: only this entry.
void BootSimulation::previewMenu(const QPoint& pos) {
    QMenu menu(c_.window);
    QAction* simulate = menu.addAction(menuText());
    simulate->setEnabled(canOpenPreview());
    if (menu.exec(c_.preview->mapToGlobal(pos)) == simulate)
        gate_.run(UserAction::Simulate, [this] { openPreview(); });
}

void BootSimulation::openPreview() {
    if (!canOpenPreview()) return;
    open(BootKind::Start, [this] {
        BootLogos logos;
        logos[0] = readLogo(fs_, state_.SelectedFile);
        // The count the editor shows, as Set would write it.
        logos[0]->count = state_.pendingCount;
        return logos;
    });
}

void BootSimulation::openSlot(int slot) {
    open(slot == 0 ? BootKind::Start : BootKind::Shutdown, [this, slot] {
        BootLogos logos;
        // The shutdown shows both of its screens, whichever of them was asked for.
        for (int shown = 0; shown < kSlotCount; ++shown)
            if ((shown == 0) == (slot == 0))
                logos[static_cast<std::size_t>(shown)] = slotLogo(shown);
        return logos;
    });
}

std::optional<LogoPicture> BootSimulation::slotLogo(int slot) const {
    const std::string& assigned = session_.assignments()[static_cast<std::size_t>(slot)];
    if (!assigned.empty()) return readLogo(fs_, assigned);
    if (!session_.hasInstallation()) return std::nullopt;
    const std::string installed = logoTarget(session_.m(), slot);
    if (fs_.FindFirstFileA(installed) < 0) return std::nullopt;
    return readLogo(fs_, installed);
}

void BootSimulation::open(BootKind kind, const std::function<BootLogos()>& read) {
    BootLogos logos;
    BootTiming timing;
    try {
        logos = read();
    } catch (const UnreadableLogo& unreadable) {
        const QString reason =
            unreadable.error.code() == ErrCode::InvalidPicture
                ? QCoreApplication::translate("frmMAIN", "画像として読み込めません。")
                : QString::fromStdString(withCause(
                      QCoreApplication::translate("frmMAIN", "読み込めません。（ErrCode=%1)")
                          .arg(unreadable.error.code())
                          .toStdString(),
                      unreadable.error));
        dialogs_.showMessage(QCoreApplication::translate("frmMAIN", "「%1」を使えません。")
                                     .arg(displayName(unreadable.path))
                                     .toStdString() +
                                 "\n" + reason.toStdString(),
                             kAppTitle);
        return;
    }
    // The start waits as the installation's MSDOS.SYS says; the shutdown has no such setting.
    if (kind == BootKind::Start && session_.hasInstallation())
        timing = readBootTiming(fs_, session_.m().RootDirectory);
    close();
    auto* view = new BootView(std::move(logos), kind, timing, windowLanguage(), c_.window->screen(),
                              clock_, c_.window);
    view_ = view;
    connect(view, &BootView::finished, this, [this, view] {
        view->deleteLater();
        // A view closed for another, or at the end, leaves the focus where it goes.
        if (view_ != view) return;
        view_ = nullptr;
        c_.window->activateWindow();
    });
    view->start();
}

void BootSimulation::close() {
    BootView* const view = view_.data();
    view_ = nullptr;
    if (view) view->close();
}

} // namespace tavirel
