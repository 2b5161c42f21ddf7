#include "ui/DriveList.h"

#include "core/FileServices.h"
#include "ui/Pictures.h"

namespace tavirel {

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
        const QString letter = QString(QChar(d.letter)).toLower();
        const QString label = d.ready ? QStringLiteral("%1: [%2]").arg(letter, displayName(d.label))
                                      : QStringLiteral("%1: (準備ができていません)").arg(letter);
        addItem(label, QChar(d.letter));
        // The whole host path is one hover away.
        setItemData(count() - 1, displayName(d.target), Qt::ToolTipRole);
    }
    setCurrentIndex(-1);
}

char DriveList::drive() const {
    const QVariant value = currentData();
    return value.isValid() ? static_cast<char>(value.toChar().toLatin1()) : '\0';
}

void DriveList::setDrive(const std::string& path) {
    if (path.empty()) return;
    const QChar letter = QChar(path.front()).toUpper();
    const int index = findData(letter);
    if (index >= 0) setCurrentIndex(index);
}

} // namespace tavirel
