// The program's own message boxes, as the user meets them.
#include "ui/Dialogs.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace tavirel::test {
namespace {

// Asks the question with the real box and runs `inside` while it is up.
bool askWith(const std::function<void(QMessageBox&)>& inside) {
    QtDialogs dialogs;
    bool ran = false;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        ran = true;
        inside(*box);
    });
    const bool yes = dialogs.askYesNo("読み取り専用になっています。解除しますか。", "ﾊﾟﾚｯﾄ変更");
    EXPECT_TRUE(ran);
    return yes;
}

TEST(DialogsTest, AYesNoQuestionLooksAndAnswersAsOnWindows95) {
    const bool yes = askWith([](QMessageBox& box) {
        EXPECT_EQ(box.windowTitle(), "ﾊﾟﾚｯﾄ変更");
        QStringList texts;
        for (const QAbstractButton* b : box.buttons()) texts << b->text();
        EXPECT_EQ(texts, (QStringList{"はい(&Y)", "いいえ(&N)"}));
        EXPECT_TRUE(box.findChild<QDialogButtonBox*>()->centerButtons());
        EXPECT_EQ(box.defaultButton()->text(), "はい(&Y)");
        EXPECT_TRUE(box.grab().save(QStringLiteral(TAVIREL_SCREENSHOT_DIR) + "/question.png"));
        // Esc and the close box leave the question open: it wants an answer.
        QTest::keyClick(&box, Qt::Key_Escape);
        box.close();
        EXPECT_TRUE(box.isVisible());
        QTest::keyClick(&box, Qt::Key_N);
    });
    EXPECT_FALSE(yes);
    EXPECT_TRUE(askWith([](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Y); }));
    EXPECT_TRUE(askWith([](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Return); }));
}

TEST(DialogsTest, AMessageHasItsOkCentredAndEscClosesIt) {
    QtDialogs dialogs;
    bool ran = false;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        ran = true;
        EXPECT_EQ(box->text(), "設定が完了しました。");
        EXPECT_TRUE(box->findChild<QDialogButtonBox*>()->centerButtons());
        QTest::keyClick(box, Qt::Key_Escape);
    });
    dialogs.showMessage("設定が完了しました。", "LOGO変更");
    EXPECT_TRUE(ran);
}

} // namespace
} // namespace tavirel::test
