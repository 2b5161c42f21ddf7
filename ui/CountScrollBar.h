#pragma once

#include <QScrollBar>

namespace tavirel {

// The count's horizontal scroll bar, with the keys of a Windows scroll bar that has the
// focus: Left and Up lower the value by one step, Right and Down raise it, Page Up and Page
// Down move by a page, Home and End go to the ends. Qt's own bar inverts the arrow keys.
class CountScrollBar : public QScrollBar {
    Q_OBJECT
public:
    explicit CountScrollBar(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace tavirel
