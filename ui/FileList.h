#pragma once

#include <QListWidget>

namespace tavirel {

// The file list. Reaching it with Tab makes no entry current: Qt would mark the first one
// without selecting it, so that the first arrow key skipped it. Here the first Down selects
// the first entry, and nothing is chosen until the user selects.
class FileList : public QListWidget {
    Q_OBJECT
public:
    explicit FileList(QWidget* parent = nullptr);

protected:
    void focusInEvent(QFocusEvent* event) override;
};

} // namespace tavirel
