/*
 * Builds the about box from controls at fixed places given in twips, and lets only the OK button
 * close it. The constructor makes everything; the caller then runs Form_Load() to centre the box,
 * and exec() to show it. Because reject() does nothing, exec() returns only through cmdOK_Click()
 * and its accept().
 */
#include "ui/frmABOUTS.h"

#include "core/AppInfo.h"
#include "ui/AppIcon.h"
#include "ui/Centre.h"
#include "ui/Program.h"
#include "ui/Twips.h"

#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace tavirel {

namespace {
// The inside of the box: setFixedSize() does not count the title bar and the frame.
inline constexpr int kAboutClientWidth = 3540; // twips
inline constexpr int kAboutClientHeight = 2136;

// The parent owns the label, so a caller may ignore the returned pointer.
QLabel* label(QWidget* parent, const char* name, const QString& text, QRect rect) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setGeometry(rect);
    l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    l->setFocusPolicy(Qt::NoFocus);
    return l;
}
} // namespace

// CustomizeWindowHint drops the default window buttons, and the title hint brings back the title
// bar alone.
frmABOUTS::frmABOUTS(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName("frmABOUTS");
    setWindowTitle(QCoreApplication::translate("frmABOUTS", "このプログラムについて"));
    setModal(true);
    setWindowModality(Qt::ApplicationModal);
    setFixedSize(twipsSize(kAboutClientWidth, kAboutClientHeight));

    auto* image = new QLabel(this);
    image->setObjectName("Image1");
    image->setPixmap(QPixmap::fromImage(appIconImage()));
    // Shown at its own size, whatever the box's twips round to.
    image->setGeometry(px(60), px(120), image->pixmap().width(), image->pixmap().height());
    image->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    QLabel* title =
        label(this, "Label1", QString::fromUtf8(kAppTitle), twipsRect(540, 144, 2772, 240));
    QFont japanese(japaneseFontFamily());
    japanese.setPointSize(12);
    japanese.setBold(true);
    title->setFont(japanese);
    // The font must be set before this, as the text is measured with it. Of the rectangle given
    // above, only the top left corner still counts.
    title->adjustSize(); // the label sizes itself to its text
    QLabel* version = label(this, "Label5", QStringLiteral("version %1").arg(kAppVersion),
                            twipsRect(1476, 420, 948, 180));
    version->adjustSize();
    label(this, "Label3", QStringLiteral("Tavirel Project"), twipsRect(540, 720, 2772, 192));
    auto* rule = new QFrame(this);
    rule->setObjectName("Line1");
    // The width is the difference of the two converted ends, so the line ends exactly at px(3420);
    // converting the length 3000 by itself could round differently.
    rule->setGeometry(px(420), px(1020), px(3420) - px(420), 2);
    rule->setFrameShape(QFrame::NoFrame);
    // With no frame shape, the grey line is nothing but the widget's filled background, so it
    // needs this and the Window colour set below.
    rule->setAutoFillBackground(true);
    QPalette dark = rule->palette();
    dark.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
    rule->setPalette(dark);
    label(this, "Label2", QCoreApplication::translate("frmABOUTS", "for WINDOWS95"),
          twipsRect(540, 1080, 2772, 192));
    label(this, "Label4", QCoreApplication::translate("frmABOUTS", "2026年12月"),
          twipsRect(540, 1320, 2772, 192));

    cmdOK = new QPushButton(QCoreApplication::translate("frmABOUTS", "OK"), this);
    cmdOK->setObjectName("cmdOK");
    cmdOK->setGeometry(twipsRect(1500, 1620, 792, 432));
    cmdOK->setDefault(false);
    cmdOK->setAutoDefault(true); // the only control with the focus: Enter presses it
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    cmdOK->setFocus();
}

void frmABOUTS::Form_Load() {
    centreOnScreen(*this);
}

// QDialog sends both Esc and a close request through reject(), and ignores the close when the box
// is still visible afterwards.
void frmABOUTS::reject() {}

void frmABOUTS::cmdOK_Click() {
    accept();
}

} // namespace tavirel
