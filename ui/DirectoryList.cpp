/*
 * Shows the path from the drive's root to the open directory as rows, followed by its
 * subdirectories, each row carrying its full DOS path as item data. A double click or Enter hands
 * that stored path back to setPath, which rebuilds all the rows. A FileError leaves setPath as an
 * exception, while openItem turns it into openFailed. The file services must be set before the
 * first setPath, since the pointer starts null.
 */
#include "ui/DirectoryList.h"

#include "files/DosPath.h"
#include "files/FileError.h"
#include "files/FileServices.h"
#include "ui/FolderIcons.h"
#include "ui/Pictures.h"

#include <QApplication>
#include <QKeyEvent>

namespace tavirel {

namespace {
constexpr int kPathRole = Qt::UserRole;

} // namespace

DirectoryList::DirectoryList(QWidget* parent)
    : QListWidget(parent), open_(openFolderIcon()), closed_(closedFolderIcon()) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QListWidget::itemDoubleClicked, this, &DirectoryList::openItem);
}

void DirectoryList::setPath(const std::string& path) {
    // A text without a drive or a root continues from the current directory, as the system
    // resolves it.
    const std::string full = fs_->FullPath(path);
    const DosPath target =
        parseDosPath(full, full.front(), [](char) { return std::vector<std::string>{}; });
    const std::string text = target.text();
    // Read first: a directory that cannot be listed leaves the list as it was.
    const std::vector<std::string> subdirectories = fs_->SubDirectories(withBackslash(text));
    // Compared before path_ is overwritten. Setting the same directory again rebuilds the rows but
    // raises no signal.
    const bool changed = text != path_;

    clear();
    // Grows by one component per row: for C:\LOGOS\OLD the rows get depths 0, 1 and 2, and the
    // subdirectories depth 3, six spaces in.
    DosPath level{target.drive, {}};
    const auto add = [&](const QIcon& icon, const QString& label, const std::string& dos,
                         int depth) {
        auto* item = new QListWidgetItem(icon, QString(depth * 2, QChar(' ')) + label, this);
        item->setData(kPathRole, QByteArray::fromStdString(dos));
        return item;
    };
    QListWidgetItem* current =
        add(open_, QStringLiteral("%1:\\").arg(QChar(target.drive).toLower()), level.text(), 0);
    for (const std::string& component : target.components) {
        level.components.push_back(component);
        current = add(open_, displayName(component), level.text(),
                      static_cast<int>(level.components.size()));
    }
    const int depth = static_cast<int>(target.components.size()) + 1;
    for (const std::string& name : subdirectories)
        add(closed_, displayName(name), withBackslash(text) + name, depth);
    setCurrentItem(current);
    path_ = text;
    // Comes last, so that a slot already finds the new rows and path().
    if (changed) emit pathChanged();
}

void DirectoryList::openItem(QListWidgetItem* item) {
    if (!item) return;
    try {
        // The path is copied out of the item first, because clear() in setPath deletes the item.
        setPath(item->data(kPathRole).toByteArray().toStdString());
    } catch (const FileError& e) {
        emit openFailed(e);
    }
}

void DirectoryList::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        openItem(currentItem());
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
}

} // namespace tavirel
