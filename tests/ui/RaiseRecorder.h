#pragma once

#include <QEvent>
#include <QObject>
#include <QWidget>
#include <vector>

namespace tavirel::test {

// Records the preview images in the order in which they are brought to the front.
class RaiseRecorder : public QObject {
public:
    explicit RaiseRecorder(QWidget* stack) {
        for (QObject* child : stack->children()) child->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ZOrderChange)
            raised.push_back(watched->objectName().mid(7).toInt()); // "imgBMP_<n>"
        return false;
    }
    std::vector<int> raised;
};

} // namespace tavirel::test
