// The program's own message boxes, as the user meets them.
#include "ui/Dialogs.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <deque>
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

// The question for the Windows 95 disk: a folder or a disk image, each chosen with Qt's own
// file chooser; a chooser closed without a choice brings the question back, Esc gives none.
TEST(DialogsTest, TheWindows95DiskQuestionTakesAFolderOrADiskImage) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QtDialogs dialogs;
    // Each step runs on the next modal window: the question, or a file chooser.
    std::deque<std::function<void(QWidget*)>> steps;
    std::function<void()> next = [&] {
        QTimer::singleShot(0, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || steps.empty()) return next();
            auto step = std::move(steps.front());
            steps.pop_front();
            step(modal);
            if (!steps.empty()) next();
        });
    };
    const auto press = [](const char* button) {
        return [button](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            QTest::mouseClick(box->findChild<QPushButton*>(button), Qt::LeftButton);
        };
    };
    steps = {[](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->windowTitle(), "Windows 95 のディスク");
        EXPECT_TRUE(box->text().contains("Windows 95 のディスクが見つかりません。"));
        EXPECT_EQ(box->buttons().size(), 3);
        const auto text = [&](const char* name) {
            return box->findChild<QPushButton*>(name)->text();
        };
        EXPECT_EQ(text("chooseFolder"), "フォルダを選ぶ(&F)...");
        EXPECT_EQ(text("chooseImage"), "ディスクイメージを選ぶ(&I)...");
        EXPECT_EQ(text("cancel"), "キャンセル");
        EXPECT_TRUE(box->findChild<QDialogButtonBox*>()->centerButtons());
        EXPECT_TRUE(box->grab().save(QStringLiteral(TAVIREL_SCREENSHOT_DIR) + "/windows-disk.png"));
        QTest::keyClick(box, Qt::Key_Escape);
    }};
    next();
    EXPECT_EQ(dialogs.chooseWindowsDisk(), "");
    EXPECT_TRUE(steps.empty());

    steps = {press("chooseImage"),
             [](QWidget* modal) {
                 auto* chooser = qobject_cast<QFileDialog*>(modal);
                 ASSERT_NE(chooser, nullptr);
                 EXPECT_TRUE(chooser->nameFilters().front().contains("*.img"));
                 chooser->reject();
             },
             press("chooseFolder"),
             [&](QWidget* modal) {
                 auto* chooser = qobject_cast<QFileDialog*>(modal);
                 ASSERT_NE(chooser, nullptr);
                 EXPECT_EQ(chooser->fileMode(), QFileDialog::Directory);
                 chooser->setDirectory(QFileInfo(folder.path()).dir());
                 chooser->selectFile(folder.path());
                 static_cast<QDialog*>(chooser)->accept(); // as its Choose button does
             }};
    next();
    EXPECT_EQ(QDir(QString::fromStdString(dialogs.chooseWindowsDisk())), QDir(folder.path()));
    EXPECT_TRUE(steps.empty());
}

} // namespace
} // namespace tavirel::test
