/*
 * Tests the about box while it is really open. Opening it with the button blocks in a modal loop,
 * so whileOpen queues the checks on a timer beforehand and they run inside that loop. Each test
 * starts the program first, and the box is closed before whileOpen returns.
 */
#include "tests/ui/UiFixture.h"
#include "ui/frmABOUTS.h"

#include <QScreen>
#include <QTimer>

namespace tavirel::test {
namespace {

class AboutBoxTest : public UiTest {
protected:
    // Opens the box with the real button and runs `inside` while it is up.
    void whileOpen(const std::function<void(frmABOUTS&)>& inside) {
        // Shows whether the checks ran at all: a failed ASSERT in the lambda leaves only the
        // lambda.
        bool ran = false;
        QTimer::singleShot(0, [&] {
            auto* about = qobject_cast<frmABOUTS*>(QApplication::activeModalWidget());
            ASSERT_NE(about, nullptr);
            ran = true;
            inside(*about);
            // Closes a box that the checks left open; otherwise the modal loop would keep the test
            // waiting.
            if (about->isVisible()) about->okButton()->click();
        });
        click("cmdABOUTS");
        EXPECT_TRUE(ran);
    }
    static QPoint centred(const QWidget& w) {
        const QRect screen = w.screen()->geometry();
        // The frame counts, because pos() is also the frame's corner. An outer size of 236 x 142
        // on a 1280 x 720 screen at the origin gives (522, 289).
        const QSize outer = w.frameGeometry().size();
        return {screen.x() + (screen.width() - outer.width()) / 2,
                screen.y() + (screen.height() - outer.height()) / 2};
    }
};

TEST_F(AboutBoxTest, ModalCentredAndClosedByOkOnly) {
    start();
    whileOpen([&](frmABOUTS& about) {
        EXPECT_EQ(about.windowTitle(), "このプログラムについて");
        EXPECT_EQ(about.windowModality(), Qt::ApplicationModal);
        EXPECT_FALSE(about.windowFlags() & Qt::WindowCloseButtonHint);
        EXPECT_FALSE(about.windowFlags() & Qt::WindowSystemMenuHint);
        EXPECT_EQ(about.size(), QSize(236, 142));
        EXPECT_EQ(about.pos(), centred(about));
        QStringList texts;
        for (const QLabel* l : about.findChildren<QLabel*>()) texts << l->text();
        for (const char* text :
             {"Tavirel", "version 2.51", "Tavirel Project", "for WINDOWS95", "2026年12月"})
            EXPECT_TRUE(texts.contains(QString::fromUtf8(text)))
                << text << " in " << texts.join('|').toStdString();
        // The icon at its own size, whole.
        const auto* icon = about.findChild<QLabel*>("Image1");
        EXPECT_EQ(icon->size(), QSize(32, 32));
        EXPECT_EQ(icon->pixmap().size(), QSize(32, 32));
        EXPECT_TRUE(about.grab().save(QStringLiteral(TAVIREL_SCREENSHOT_DIR) + "/frmABOUTS.png"));
        const QFont title = about.findChild<QLabel*>("Label1")->font();
        EXPECT_TRUE(title.bold());
        EXPECT_EQ(title.pointSize(), 12);
        QTest::keyClick(&about, Qt::Key_Escape);
        EXPECT_TRUE(about.isVisible()); // Esc does nothing
        // Calls reject() directly too, so that refusing to close does not rest on the key handling
        // alone.
        about.reject();
        EXPECT_TRUE(about.isVisible());
        QTest::keyClick(about.okButton(), Qt::Key_Return);
        EXPECT_FALSE(about.isVisible());
    });
    // Closing the box must leave the main window open.
    EXPECT_TRUE(window->isVisible());
}

TEST_F(AboutBoxTest, SpaceClosesAndTheNextOpeningIsCentredAgain) {
    start();
    whileOpen([&](frmABOUTS& about) {
        // Moved off centre so that a position kept from this opening would show up in the next
        // one.
        about.move(5, 5);
        QTest::keyClick(about.okButton(), Qt::Key_Space);
        EXPECT_FALSE(about.isVisible());
    });
    whileOpen([&](frmABOUTS& about) { EXPECT_EQ(about.pos(), centred(about)); });
}

} // namespace
} // namespace tavirel::test
