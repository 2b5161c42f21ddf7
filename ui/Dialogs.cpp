#include "ui/Dialogs.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QString>

namespace tavirel {

void QtDialogs::showMessage(const std::string& text, const std::string& title) {
    QMessageBox box(QMessageBox::NoIcon, QString::fromStdString(title),
                    QString::fromStdString(text), QMessageBox::NoButton, parent_);
    box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.exec();
}

bool QtDialogs::askYesNo(const std::string& text, const std::string& title) {
    QMessageBox box(QMessageBox::NoIcon, QString::fromStdString(title),
                    QString::fromStdString(text), QMessageBox::NoButton, parent_);
    QPushButton* yes = box.addButton(QStringLiteral("はい"), QMessageBox::YesRole);
    box.addButton(QStringLiteral("いいえ"), QMessageBox::NoRole);
    box.setDefaultButton(yes);
    box.exec();
    return box.clickedButton() == yes;
}

std::string QtDialogs::choosePictureFile(const std::string& startDir) {
    return QFileDialog::getOpenFileName(parent_, QStringLiteral("画像を開く"),
                                        QString::fromStdString(startDir),
                                        QStringLiteral("画像 (*.png *.jpg *.jpeg *.gif *.bmp)"))
        .toStdString();
}

std::string errorText(int code) {
    return "エラーです。（ErrCode=" + std::to_string(code) + ")";
}

} // namespace tavirel
