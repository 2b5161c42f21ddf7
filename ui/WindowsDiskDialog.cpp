/*
 * Puts the question for a Windows 95 disk to the user and turns the answer into either a drive
 * letter or a host path. The caller's offer decides which lines of text, which buttons and whether
 * the drive list appear. Each pass of a loop builds a modal box, records in a local variable which
 * button closed it, and reads the result only once the box has closed. A folder or an image then
 * needs a second, system chooser, and leaving that one empty starts the next pass with a new box.
 * Nothing is checked here for holding a Windows 95: that is up to the caller, which asks again
 * when it refuses a disk.
 */
#include "ui/WindowsDiskDialog.h"

#include "ui/Centre.h"
#include "ui/DriveList.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <vector>

namespace tavirel {

namespace {

// The question's text says what the dialog offers: the drives first where there are any, then
// the ways to make a disk a drive.
QString question(const WindowsDiskOffer& offer) {
    const bool drives = !offer.drives.empty();
    // The lines are kept as untranslated literals, marked for the translation tools, and are
    // looked up only when they are joined below.
    std::vector<const char*> lines;
    if (offer.notFound)
        lines.push_back(
            QT_TRANSLATE_NOOP("WindowsDiskDialog", "Windows 95 のディスクが見つかりません。"));
    if (drives)
        lines.push_back(QT_TRANSLATE_NOOP("WindowsDiskDialog",
                                          "Windows 95 が入っているドライブを選んでください。"));
    // Folders are worded only together with images. WindowsDiskQuestion offers them that way,
    // since both need a free drive letter.
    if (offer.folders && offer.images)
        lines.push_back(
            drives
                ? QT_TRANSLATE_NOOP(
                      "WindowsDiskDialog",
                      "Windows 95 が入っているフォルダか、ディスクイメージを選ぶこともできます。")
                : QT_TRANSLATE_NOOP(
                      "WindowsDiskDialog",
                      "Windows 95 が入っているフォルダか、ディスクイメージを選んでください。"));
    else if (offer.images)
        lines.push_back(
            drives ? QT_TRANSLATE_NOOP("WindowsDiskDialog",
                                       "Windows 95 のディスクイメージを選ぶこともできます。")
                   : QT_TRANSLATE_NOOP("WindowsDiskDialog",
                                       "Windows 95 のディスクイメージを選んでください。"));
    QStringList text;
    for (const char* line : lines) text << QCoreApplication::translate("WindowsDiskDialog", line);
    return text.join('\n');
}

// The question stands in the middle of the main window, or of the screen the window will be
// on while the window is not shown yet (at start).
void centreOver(QDialog& box, QWidget* parent) {
    // The box has not been shown yet, so it takes the size of its layout first; both ways of
    // centring depend on it.
    box.adjustSize();
    if (parent && parent->isVisible()) {
        const QRect frame = parent->frameGeometry();
        // Half the box is taken off the frame's centre: a box 400 wide over a frame centred at x =
        // 500 starts at x = 300.
        box.move(frame.center() - QPoint(box.width() / 2, box.height() / 2));
        return;
    }
    centreOnScreen(box);
}

// A host path as the file services take it: UTF-8, with the system's own separators.
std::string hostPathOf(const QString& chosen) {
    // Qt's choosers return paths with forward slashes, on Windows too.
    return QDir::toNativeSeparators(chosen).toUtf8().toStdString();
}

} // namespace

WindowsDiskAnswer askForWindowsDisk(QWidget* parent, const WindowsDiskOffer& offer) {
    for (;;) {
        QDialog box(parent);
        box.setObjectName("WindowsDiskDialog");
        box.setWindowTitle(
            QCoreApplication::translate("WindowsDiskDialog", "Windows 95 のディスク"));
        auto* layout = new QVBoxLayout(&box);
        auto* text = new QLabel(question(offer), &box);
        text->setObjectName("question");
        layout->addWidget(text);

        // The buttons' lambdas hold this by reference, so it has to outlive exec(); it starts anew
        // with each pass.
        enum class Chosen { Nothing, Drive, Folder, Image } chosen = Chosen::Nothing;
        QComboBox* drives = nullptr;
        QPushButton* useDrive = nullptr;
        if (!offer.drives.empty()) {
            auto* row = new QHBoxLayout;
            auto* label =
                new QLabel(QCoreApplication::translate("WindowsDiskDialog", "ドライブ(&D):"), &box);
            drives = new QComboBox(&box);
            drives->setObjectName("drives");
            for (const DriveInfo& d : offer.drives)
                drives->addItem(driveEntryText(d), QChar(d.letter));
            // Only a drive that holds a Windows 95 is chosen for the user; otherwise none is,
            // so that Return cannot take a drive that is always refused.
            drives->setCurrentIndex(drives->findData(QChar(offer.preselected)));
            label->setBuddy(drives);
            useDrive = new QPushButton(
                QCoreApplication::translate("WindowsDiskDialog", "このドライブを使う(&U)"), &box);
            useDrive->setObjectName("useDrive");
            // Set by hand once, because the index was settled before the signal below is
            // connected. An index of -1 means that no drive is selected.
            useDrive->setEnabled(drives->currentIndex() >= 0);
            QObject::connect(drives, &QComboBox::currentIndexChanged, useDrive,
                             [useDrive](int index) { useDrive->setEnabled(index >= 0); });
            QObject::connect(useDrive, &QPushButton::clicked, &box, [&] {
                chosen = Chosen::Drive;
                box.accept();
            });
            row->addWidget(label);
            row->addWidget(drives, 1);
            row->addWidget(useDrive);
            layout->addLayout(row);
        }

        auto* buttons = new QDialogButtonBox(&box);
        buttons->setCenterButtons(true);
        const auto add = [&](const QString& label, const char* name, Chosen choice) {
            // A button of ActionRole does not close the box by itself, so its handler accepts it.
            QPushButton* button = buttons->addButton(label, QDialogButtonBox::ActionRole);
            button->setObjectName(name);
            // Without this, a button that gains the focus would become the default one, and Return
            // would press it instead of the choice made default below.
            button->setAutoDefault(false);
            QObject::connect(button, &QPushButton::clicked, &box, [&chosen, &box, choice] {
                chosen = choice;
                box.accept();
            });
            return button;
        };
        QPushButton* folder =
            offer.folders
                ? add(QCoreApplication::translate("WindowsDiskDialog", "フォルダを選ぶ(&F)..."),
                      "chooseFolder", Chosen::Folder)
                : nullptr;
        QPushButton* image = offer.images
                                 ? add(QCoreApplication::translate("WindowsDiskDialog",
                                                                   "ディスクイメージを選ぶ(&I)..."),
                                       "chooseImage", Chosen::Image)
                                 : nullptr;
        QPushButton* cancel =
            buttons->addButton(QCoreApplication::translate("WindowsDiskDialog", "キャンセル"),
                               QDialogButtonBox::RejectRole);
        cancel->setObjectName("cancel");
        cancel->setAutoDefault(false);
        QObject::connect(buttons, &QDialogButtonBox::rejected, &box, &QDialog::reject);
        layout->addWidget(buttons);
        // Return takes the drive shown, else the first way to give a disk.
        QPushButton* first = useDrive && useDrive->isEnabled() ? useDrive : folder ? folder : image;
        // With drives alone and none preselected, the disabled drive button still becomes the
        // default, so that Return works once a drive is picked.
        if (!first) first = useDrive;
        if (first) {
            first->setDefault(true);
            first->setFocus();
        }
        // A disabled button cannot take the focus, so the list gets it: picking a drive there is
        // the only way on besides cancelling.
        if (drives && drives->currentIndex() < 0 && !folder && !image) drives->setFocus();
        centreOver(box, parent);

        // Esc, the close box and キャンセル all end here. The empty answer has neither drive nor path,
        // which WindowsDiskQuestion::ask takes as no disk given.
        if (box.exec() != QDialog::Accepted) return {};
        QString path;
        switch (chosen) {
        case Chosen::Drive:
            // The list exists here, since only its own button sets Chosen::Drive. The item's data
            // is the drive's letter, not the text shown, so an entry for D: gives 'D' and an empty
            // path.
            return {static_cast<char>(drives->currentData().toChar().toLatin1()), {}};
        case Chosen::Folder:
            // The box is already hidden, so the chooser belongs to the main window.
            path = QFileDialog::getExistingDirectory(
                parent, QCoreApplication::translate("WindowsDiskDialog", "Windows 95 のフォルダ"));
            break;
        case Chosen::Image:
            path = QFileDialog::getOpenFileName(
                parent,
                QCoreApplication::translate("WindowsDiskDialog", "Windows 95 のディスクイメージ"),
                {},
                QCoreApplication::translate("WindowsDiskDialog",
                                            "ディスクイメージ (*.img *.ima *.vhd *.vdi *.hdd "
                                            "*.bin *.qcow2 *.qcow *.vmdk *.vhdx);;"
                                            "すべてのファイル (*)"));
            break;
        case Chosen::Nothing:
            return {};
        }
        // A chooser closed without a choice comes back to the question.
        if (!path.isEmpty()) return {0, hostPathOf(path)};
    }
}

} // namespace tavirel
