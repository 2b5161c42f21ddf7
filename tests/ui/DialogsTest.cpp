// The program's own message boxes, as the user meets them.
#include "ui/Dialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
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
    // The timer is set before askYesNo because that call does not return while its box is up. The
    // box's own event loop is what runs the lambda.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        ran = true;
        // Whatever is passed in has to end with an answer, or askYesNo below never returns.
        inside(*box);
    });
    const bool yes = dialogs.askYesNo("読み取り専用になっています。解除しますか。", "ﾊﾟﾚｯﾄ変更");
    // A failed ASSERT_NE leaves only the lambda, not this function, so the flag carries the
    // failure out here.
    EXPECT_TRUE(ran);
    return yes;
}

// The question is put three times, since each answer closes its box: N gives false, Y gives true,
// and Return gives true through the default button.
TEST(DialogsTest, AYesNoQuestionLooksAndAnswersAsOnWindows95) {
    const bool yes = askWith([](QMessageBox& box) {
        EXPECT_EQ(box.windowTitle(), "ﾊﾟﾚｯﾄ変更");
        QStringList texts;
        for (const QAbstractButton* b : box.buttons()) texts << b->text();
        // The list comparison checks the order and the number of buttons along with their texts.
        EXPECT_EQ(texts, (QStringList{"はい(&Y)", "いいえ(&N)"}));
        EXPECT_TRUE(box.findChild<QDialogButtonBox*>()->centerButtons());
        EXPECT_EQ(box.defaultButton()->text(), "はい(&Y)");
        EXPECT_TRUE(box.grab().save(QStringLiteral(TAVIREL_SCREENSHOT_DIR) + "/question.png"));
        // Esc and the close box leave the question open: it wants an answer.
        QTest::keyClick(&box, Qt::Key_Escape);
        box.close();
        EXPECT_TRUE(box.isVisible());
        // The plain letter, without Alt, presses the button whose text marks it with "&". It also
        // ends the wait that Esc and close() left running.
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
        // Esc both makes the check and lets showMessage return; without it the test would hang
        // here.
        QTest::keyClick(box, Qt::Key_Escape);
    });
    dialogs.showMessage("設定が完了しました。", "LOGO変更");
    EXPECT_TRUE(ran);
}

// The question for the Windows 95 disk: a drive that is there, or a folder or a disk image,
// each chosen with Qt's own file chooser; a chooser closed without a choice brings the
// question back, Esc gives none. What the offer leaves out is not offered.
TEST(DialogsTest, TheWindows95DiskQuestionTakesADriveAFolderOrADiskImage) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QtDialogs dialogs;
    // Each step runs on the next modal window: the question, or a file chooser.
    std::deque<std::function<void(QWidget*)>> steps;
    std::function<void()> next = [&] {
        QTimer::singleShot(0, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible() || steps.empty()) return next();
            auto step = std::move(steps.front());
            steps.pop_front();
            step(modal);
            if (!steps.empty()) next();
        });
    };
    const auto button = [](QWidget* modal, const char* name) {
        return modal->findChild<QPushButton*>(name);
    };
    const auto press = [&](const char* name) {
        return [&, name](QWidget* modal) {
            EXPECT_EQ(modal->objectName(), "WindowsDiskDialog");
            QPushButton* b = button(modal, name);
            ASSERT_NE(b, nullptr) << name;
            QTest::mouseClick(b, Qt::LeftButton);
        };
    };
    WindowsDiskOffer offer;
    offer.drives = {{'C', "C:\\", true, "WIN95"}, {'E', "E:\\", true, ""}};
    offer.folders = offer.images = true;
    offer.preselected = 'C'; // the drive that holds a Windows 95
    steps = {[&](QWidget* modal) {
        EXPECT_EQ(modal->objectName(), "WindowsDiskDialog");
        EXPECT_EQ(modal->windowTitle(), "Windows 95 のディスク");
        EXPECT_EQ(modal->findChild<QLabel*>("question")->text(),
                  "Windows 95 のディスクが見つかりません。\n"
                  "Windows 95 が入っているドライブを選んでください。\n"
                  "Windows 95 が入っているフォルダか、ディスクイメージを選ぶこともできます。");
        auto* drives = modal->findChild<QComboBox*>("drives");
        ASSERT_NE(drives, nullptr);
        QStringList listed;
        for (int i = 0; i < drives->count(); ++i) listed << drives->itemText(i);
        EXPECT_EQ(listed, (QStringList{"c: [WIN95]", "e:"}));
        EXPECT_EQ(button(modal, "useDrive")->text(), "このドライブを使う(&U)");
        EXPECT_TRUE(button(modal, "useDrive")->isDefault());
        EXPECT_EQ(button(modal, "chooseFolder")->text(), "フォルダを選ぶ(&F)...");
        EXPECT_EQ(button(modal, "chooseImage")->text(), "ディスクイメージを選ぶ(&I)...");
        EXPECT_EQ(button(modal, "cancel")->text(), "キャンセル");
        EXPECT_TRUE(modal->findChild<QDialogButtonBox*>()->centerButtons());
        EXPECT_TRUE(
            modal->grab().save(QStringLiteral(TAVIREL_SCREENSHOT_DIR) + "/windows-disk.png"));
        QTest::keyClick(modal, Qt::Key_Escape);
    }};
    next();
    WindowsDiskAnswer answer = dialogs.chooseWindowsDisk(offer);
    EXPECT_EQ(answer.drive, 0);
    EXPECT_EQ(answer.hostPath, "");
    EXPECT_TRUE(steps.empty());

    // The second drive, chosen with the keyboard, then the button.
    steps = {[&](QWidget* modal) {
        auto* drives = modal->findChild<QComboBox*>("drives");
        drives->setFocus();
        QTest::keyClick(drives, Qt::Key_Down);
        EXPECT_EQ(drives->currentText(), "e:");
        QTest::mouseClick(button(modal, "useDrive"), Qt::LeftButton);
    }};
    next();
    answer = dialogs.chooseWindowsDisk(offer);
    EXPECT_EQ(answer.drive, 'E');
    EXPECT_EQ(answer.hostPath, "");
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
    answer = dialogs.chooseWindowsDisk(offer);
    EXPECT_EQ(answer.drive, 0);
    EXPECT_EQ(QDir(QString::fromStdString(answer.hostPath)), QDir(folder.path()));
    EXPECT_TRUE(steps.empty());

    // Disk images alone (Windows gives folders their letters itself); Return takes the drive.
    offer.folders = false;
    steps = {[&](QWidget* modal) {
        EXPECT_EQ(button(modal, "chooseFolder"), nullptr);
        EXPECT_NE(button(modal, "chooseImage"), nullptr);
        EXPECT_EQ(modal->findChild<QLabel*>("question")->text(),
                  "Windows 95 のディスクが見つかりません。\n"
                  "Windows 95 が入っているドライブを選んでください。\n"
                  "Windows 95 のディスクイメージを選ぶこともできます。");
        QTest::keyClick(modal, Qt::Key_Return);
    }};
    next();
    answer = dialogs.chooseWindowsDisk(offer);
    EXPECT_EQ(answer.drive, 'C');
    EXPECT_TRUE(steps.empty());

    // No drive to offer: the question asks for a folder or an image alone, and Return takes
    // the folder's chooser.
    offer.drives.clear();
    offer.folders = true;
    steps = {[&](QWidget* modal) {
                 EXPECT_EQ(modal->findChild<QComboBox*>("drives"), nullptr);
                 EXPECT_EQ(button(modal, "useDrive"), nullptr);
                 EXPECT_EQ(modal->findChild<QLabel*>("question")->text(),
                           "Windows 95 のディスクが見つかりません。\n"
                           "Windows 95 が入っているフォルダか、ディスクイメージを選んでください。");
                 EXPECT_TRUE(button(modal, "chooseFolder")->isDefault());
                 QTest::keyClick(modal, Qt::Key_Return);
             },
             [&](QWidget* chooser) {
                 EXPECT_TRUE(qobject_cast<QFileDialog*>(chooser) != nullptr);
                 QTest::keyClick(chooser, Qt::Key_Escape);
             },
             [&](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); }};
    next();
    answer = dialogs.chooseWindowsDisk(offer);
    EXPECT_EQ(answer.drive, 0);
    EXPECT_EQ(answer.hostPath, "");
    EXPECT_TRUE(steps.empty());

    // No drive holds a Windows 95: none is chosen for the user, so that Return cannot take
    // one that is always refused; it opens the folder's chooser. Asked from the menu, the
    // question does not say that none was found. It stands in the middle of its window.
    QWidget owner;
    owner.setGeometry(200, 150, 600, 400);
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    QtDialogs owned(&owner);
    offer.drives = {{'C', "C:\\", true, ""}, {'Z', "/", true, ""}};
    offer.preselected = 0;
    offer.notFound = false;
    steps = {[&](QWidget* modal) {
                 auto* drives = modal->findChild<QComboBox*>("drives");
                 ASSERT_NE(drives, nullptr);
                 EXPECT_EQ(drives->currentIndex(), -1);
                 EXPECT_FALSE(button(modal, "useDrive")->isEnabled());
                 EXPECT_TRUE(button(modal, "chooseFolder")->isDefault());
                 EXPECT_EQ(
                     modal->findChild<QLabel*>("question")->text(),
                     "Windows 95 が入っているドライブを選んでください。\n"
                     "Windows 95 が入っているフォルダか、ディスクイメージを選ぶこともできます。");
                 const QPoint middle = modal->frameGeometry().center();
                 EXPECT_LE((middle - owner.frameGeometry().center()).manhattanLength(), 4)
                     << middle.x() << "," << middle.y();
                 QTest::keyClick(modal, Qt::Key_Return);
             },
             [&](QWidget* chooser) {
                 EXPECT_TRUE(qobject_cast<QFileDialog*>(chooser) != nullptr);
                 QTest::keyClick(chooser, Qt::Key_Escape);
             },
             [&](QWidget* modal) {
                 // Choosing a drive makes the button usable.
                 auto* drives = modal->findChild<QComboBox*>("drives");
                 drives->setFocus();
                 QTest::keyClick(drives, Qt::Key_Down);
                 EXPECT_TRUE(button(modal, "useDrive")->isEnabled());
                 QTest::mouseClick(button(modal, "useDrive"), Qt::LeftButton);
             }};
    next();
    answer = owned.chooseWindowsDisk(offer);
    EXPECT_EQ(answer.drive, 'C');
    EXPECT_TRUE(steps.empty());
}

} // namespace
} // namespace tavirel::test
