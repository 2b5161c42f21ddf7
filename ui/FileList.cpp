/*
 * Keeps the list without a current entry when it gains the focus with nothing selected.
 */
#include "ui/FileList.h"

namespace tavirel {

FileList::FileList(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSortingEnabled(false);
}

void FileList::focusInEvent(QFocusEvent* event) {
    QListWidget::focusInEvent(event);
    // Runs after the base handler, which may have just made an entry current; NoUpdate leaves the
    // selection alone.
    if (selectedItems().isEmpty())
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
}

} // namespace tavirel
