/*
 * Turns the navigation keys into QScrollBar's own slider actions. Running them through
 * triggerAction() leaves the step sizes, the limits of the range and the change signals to the
 * base class.
 */
#include "ui/CountScrollBar.h"

#include <QKeyEvent>

namespace tavirel {

CountScrollBar::CountScrollBar(QWidget* parent) : QScrollBar(Qt::Horizontal, parent) {}

void CountScrollBar::keyPressEvent(QKeyEvent* event) {
    SliderAction action = SliderNoAction;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
        action = SliderSingleStepSub;
        break;
    case Qt::Key_Right:
    case Qt::Key_Down:
        action = SliderSingleStepAdd;
        break;
    case Qt::Key_PageUp:
        action = SliderPageStepSub;
        break;
    case Qt::Key_PageDown:
        action = SliderPageStepAdd;
        break;
    case Qt::Key_Home:
        action = SliderToMinimum;
        break;
    case Qt::Key_End:
        action = SliderToMaximum;
        break;
    default:
        // Other keys go to Qt's handling, which also decides whether the event counts as used.
        QScrollBar::keyPressEvent(event);
        return;
    }
    triggerAction(action);
    event->accept();
}

} // namespace tavirel
