#include "ui/WindowsDiskDialog.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace tavirel {

std::string askForWindowsDisk(QWidget* parent) {
    for (;;) {
        QMessageBox box(
            QMessageBox::NoIcon,
            QCoreApplication::translate("WindowsDiskDialog", "Windows 95 のディスク"),
            QCoreApplication::translate(
                "WindowsDiskDialog",
                "Windows 95 のディスクが見つかりません。\n"
                "Windows 95 が入っているフォルダか、ディスクイメージを選んでください。"),
            QMessageBox::NoButton, parent);
        box.setObjectName("WindowsDiskDialog");
        QPushButton* folder =
            box.addButton(QCoreApplication::translate("WindowsDiskDialog", "フォルダを選ぶ(&F)..."),
                          QMessageBox::ActionRole);
        folder->setObjectName("chooseFolder");
        QPushButton* image = box.addButton(
            QCoreApplication::translate("WindowsDiskDialog", "ディスクイメージを選ぶ(&I)..."),
            QMessageBox::ActionRole);
        image->setObjectName("chooseImage");
        QPushButton* cancel =
            box.addButton(QCoreApplication::translate("WindowsDiskDialog", "キャンセル"),
                          QMessageBox::RejectRole);
        cancel->setObjectName("cancel");
        box.setDefaultButton(folder);
        box.setEscapeButton(cancel);
        if (auto* buttons = box.findChild<QDialogButtonBox*>()) buttons->setCenterButtons(true);
        box.exec();
        QString chosen;
        if (box.clickedButton() == folder)
            chosen = QFileDialog::getExistingDirectory(
                parent, QCoreApplication::translate("WindowsDiskDialog", "Windows 95 のフォルダ"));
        else if (box.clickedButton() == image)
            chosen = QFileDialog::getOpenFileName(
                parent,
                QCoreApplication::translate("WindowsDiskDialog", "Windows 95 のディスクイメージ"),
                {},
                QCoreApplication::translate("WindowsDiskDialog",
                                            "ディスクイメージ (*.img *.ima *.vhd *.vdi *.hdd "
                                            "*.bin);;すべてのファイル (*)"));
        else
            return {};
        // A chooser closed without a choice comes back to the question.
        if (!chosen.isEmpty()) return QFile::encodeName(chosen).toStdString();
    }
}

} // namespace tavirel
