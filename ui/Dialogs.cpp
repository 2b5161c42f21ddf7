/*
 * Shows messages, questions and file choices as modal Qt dialogs and hands the answers back as
 * plain values, so callers need no Qt types. Message boxes share one class, whose exec() holds the
 * caller until a button ends it while window events go on being processed. The error texts are
 * built here too, in two layers: a line with the code, then the cause if the error has one.
 */
#include "ui/Dialogs.h"

#include "files/FileError.h"
#include "ui/WindowsDiskDialog.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QString>

namespace tavirel {

namespace {

// A message box as Windows 95 draws one: no icon, the buttons centred below the text.
class PeriodMessageBox : public QMessageBox {
public:
    PeriodMessageBox(const std::string& text, const std::string& title, QWidget* parent)
        : QMessageBox(QMessageBox::NoIcon, QString::fromStdString(title),
                      QString::fromStdString(text), QMessageBox::NoButton, parent) {}
    void centreButtons() {
        // QMessageBox offers no setting for this, so the button box it holds as a child is looked
        // up; without one the layout stays as it is.
        if (auto* buttons = findChild<QDialogButtonBox*>()) buttons->setCenterButtons(true);
    }
    // A Yes/No question must be answered: Esc and the window's close do nothing.
    bool mustAnswer = false;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (mustAnswer && event->key() == Qt::Key_Escape) {
            event->accept();
            return;
        }
        QMessageBox::keyPressEvent(event);
    }
    void closeEvent(QCloseEvent* event) override {
        if (mustAnswer) {
            // An ignored close event leaves the box open, so exec() keeps waiting for a button.
            event->ignore();
            return;
        }
        QMessageBox::closeEvent(event);
    }
};

} // namespace

void QtDialogs::showMessage(const std::string& text, const std::string& title) {
    PeriodMessageBox box(text, title, parent_);
    box.addButton(QCoreApplication::translate("Dialogs", "OK"), QMessageBox::AcceptRole);
    box.centreButtons();
    box.exec();
}

bool QtDialogs::askYesNo(const std::string& text, const std::string& title) {
    PeriodMessageBox box(text, title, parent_);
    // Y and N answer, as the underlined letters say.
    QPushButton* yes =
        box.addButton(QCoreApplication::translate("Dialogs", "はい(&Y)"), QMessageBox::YesRole);
    box.addButton(QCoreApplication::translate("Dialogs", "いいえ(&N)"), QMessageBox::NoRole);
    // Enter answers Yes while the focus has not been moved.
    box.setDefaultButton(yes);
    box.mustAnswer = true;
    box.centreButtons();
    box.exec();
    // Compared by button, because exec() returns an opaque value for buttons added with their own
    // text.
    return box.clickedButton() == yes;
}

// Cancelling gives an empty string.
std::string QtDialogs::choosePictureFile(const std::string& startDir) {
    return QFileDialog::getOpenFileName(
               parent_, QCoreApplication::translate("Dialogs", "画像を開く"),
               QString::fromStdString(startDir),
               QCoreApplication::translate("Dialogs", "画像 (*.png *.jpg *.jpeg *.gif *.bmp)"))
        .toStdString();
}

WindowsDiskAnswer QtDialogs::chooseWindowsDisk(const WindowsDiskOffer& offer) {
    return askForWindowsDisk(parent_, offer);
}

std::string errorText(int code) {
    return QCoreApplication::translate("Dialogs", "エラーです。（ErrCode=%1)")
        .arg(code)
        .toStdString();
}

std::string errorText(const FileError& error) {
    return withCause(errorText(error.code()), error);
}

std::string withCause(std::string text, const FileError& error) {
    // The core writes its causes in the context "core" (files/Wording.h).
    const std::string cause = error.causeText([](const char* japanese) {
        return QCoreApplication::translate("core", japanese).toStdString();
    });
    // With a cause the result has two lines; without one the text comes back unchanged, with no
    // trailing line break.
    return cause.empty() ? text : text + "\n" + cause;
}

} // namespace tavirel
