#pragma once

#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QElapsedTimer>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace tavirel::test {

// Answers the popup menus and modal dialogs the window opens, in turn, on the real widgets:
// each handler runs when its kind of window is up. A window nobody answers is closed after
// the deadline, so that a test fails instead of hanging.
class ModalHelper {
public:
    ModalHelper() {
        QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
        timer_.start(10);
        clock_.start();
    }
    void onMenu(std::function<void(QMenu*)> handler) { menus_.push_back(std::move(handler)); }
    void onDialog(std::function<void(QDialog*)> handler) { dialogs_.push_back(std::move(handler)); }
    // Whether every handler ran and nothing is left open.
    bool waitDone(int ms = 10000) {
        return QTest::qWaitFor(
            [&] {
                return menus_.empty() && dialogs_.empty() && !busy_ &&
                       !QApplication::activeModalWidget() && !QApplication::activePopupWidget();
            },
            ms);
    }

private:
    void poll() {
        if (busy_) return;
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            menu && menu->isVisible() && !menus_.empty())
            return run(menus_, menu);
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            dialog && dialog->isVisible() && !dialogs_.empty())
            return run(dialogs_, dialog);
        if (clock_.elapsed() < kDeadlineMs) return;
        if (QWidget* popup = QApplication::activePopupWidget()) {
            ADD_FAILURE() << "a menu stayed open";
            popup->close();
        }
        if (QWidget* modal = QApplication::activeModalWidget()) {
            ADD_FAILURE() << "a dialog stayed open";
            modal->close();
        }
    }
    template <typename Queue, typename W> void run(Queue& queue, W* w) {
        busy_ = true;
        auto handler = std::move(queue.front());
        queue.pop_front();
        handler(w);
        busy_ = false;
    }

    static constexpr int kDeadlineMs = 8000;
    QTimer timer_;
    QElapsedTimer clock_;
    bool busy_ = false;
    std::deque<std::function<void(QMenu*)>> menus_;
    std::deque<std::function<void(QDialog*)>> dialogs_;
};

// Clicks the menu entry of that text; fails the test when it is missing or disabled.
inline void clickAction(QMenu* menu, const char* text) {
    for (QAction* action : menu->actions()) {
        if (action->text() != QString::fromUtf8(text)) continue;
        EXPECT_TRUE(action->isEnabled()) << text;
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
        return;
    }
    ADD_FAILURE() << "no menu entry " << text;
    menu->close();
}

// A right-click as the window system reports it.
inline void contextMenu(QWidget* w, QPoint at = {5, 5}) {
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, w->mapToGlobal(at));
    QCoreApplication::sendEvent(w, &event);
}

// The entries of the menu that a right-click on `w` opens, as they stand: text and whether
// they can be chosen. The menu is closed with Esc.
inline std::vector<std::pair<std::string, bool>> entriesOf(QWidget* w) {
    std::vector<std::pair<std::string, bool>> entries;
    ModalHelper modal;
    modal.onMenu([&](QMenu* menu) {
        for (QAction* a : menu->actions())
            entries.emplace_back(a->text().toStdString(), a->isEnabled());
        QTest::keyClick(menu, Qt::Key_Escape);
    });
    contextMenu(w);
    EXPECT_TRUE(modal.waitDone());
    return entries;
}

} // namespace tavirel::test
