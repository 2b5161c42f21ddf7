/*
 * Fills a combo box from the drive table, each entry keeping its letter as data and its host path
 * as tool tip. After fill no entry is current, so drive() gives '\0' until the user or setDrive
 * chooses one. Both ways change the current index, which updates the tool tip and then raises
 * driveChanged.
 */
#include "ui/DriveList.h"

#include "files/Ascii.h"
#include "files/FileServices.h"
#include "ui/Pictures.h"
#include <QCoreApplication>

namespace tavirel {

QString driveEntryText(const DriveInfo& d) {
    const QString letter = QString(QChar(d.letter)).toLower();
    if (!d.ready)
        return QCoreApplication::translate("DriveList", "%1: (準備ができていません)").arg(letter);
    return d.label.empty() ? QStringLiteral("%1:").arg(letter)
                           : QStringLiteral("%1: [%2]").arg(letter, displayName(d.label));
}

DriveList::DriveList(QWidget* parent) : QComboBox(parent) {
    connect(this, &QComboBox::currentIndexChanged, this, [this] {
        setToolTip(currentData(Qt::ToolTipRole).toString());
        emit driveChanged();
    });
}

void DriveList::fill(FileServices& fs) {
    const QSignalBlocker quiet(this); // filling is not a choice of the user
    clear();
    for (const DriveInfo& d : fs.Drives()) {
        addItem(driveEntryText(d), QChar(d.letter));
        // The whole host path is one hover away.
        setItemData(count() - 1, displayName(d.target), Qt::ToolTipRole);
    }
    // Adding to an empty combo box makes the first entry current; undone here, so that choosing
    // the first drive afterwards still counts as a change.
    setCurrentIndex(-1);
}

char DriveList::drive() const {
    const QVariant value = currentData();
    return value.isValid() ? static_cast<char>(value.toChar().toLatin1()) : '\0';
}

void DriveList::setDrive(const std::string& path) {
    if (path.empty()) return;
    // "c:\logos" looks up 'C', as the data keeps the letter as the table gives it and only the
    // label is lowered.
    const QChar letter = QChar(upperAscii(path.front()));
    const int index = findData(letter);
    if (index >= 0) setCurrentIndex(index);
}

} // namespace tavirel
