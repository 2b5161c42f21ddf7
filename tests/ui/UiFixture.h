#pragma once

#include "core/Session.h"
#include "pictures/DrivePictures.h"
#include "tests/support/TempSystem.h"
#include "ui/Dialogs.h"
#include "ui/ImageControl.h"
#include "ui/frmMAIN.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <deque>
#include <gtest/gtest.h>
#include <memory>

namespace tavirel::test {

// Answers message boxes from a script and records what was shown or asked.
class ScriptedDialogs : public Dialogs {
public:
    void showMessage(const std::string& text, const std::string& title) override {
        shown.push_back(title + "|" + text);
        if (onMessage) onMessage();
    }
    bool askYesNo(const std::string& text, const std::string& title) override {
        asked.push_back(title + "|" + text);
        if (answers.empty()) return false;
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
    std::string choosePictureFile(const std::string& startDir) override {
        choosers.push_back(startDir);
        if (pictures.empty()) return {};
        const std::string picture = pictures.front();
        pictures.pop_front();
        return picture;
    }
    WindowsDiskAnswer chooseWindowsDisk(const WindowsDiskOffer& offer) override {
        ++diskQuestions;
        diskOffers.push_back(offer);
        if (windowsDisks.empty()) return {};
        const std::string disk = windowsDisks.front();
        windowsDisks.pop_front();
        // "E:" picks that drive; anything else is a folder or an image to make one.
        if (disk.size() == 2 && disk[1] == ':') return {disk[0], {}};
        return {0, disk};
    }
    std::vector<std::string> shown, asked, choosers;
    std::deque<bool> answers;
    int diskQuestions = 0;
    std::vector<WindowsDiskOffer> diskOffers; // what each Windows 95 disk question offered
    // What the Windows 95 disk question returns, in turn: a drive ("E:"), or a host path.
    std::deque<std::string> windowsDisks;
    std::deque<std::string> pictures; // what the file chooser returns, in turn
    std::function<void()> onMessage;
};

// A temporary system with drive C: (C:\WINDOWS holding the installed logos) and the real
// main window on it, offscreen. C: is a Windows 95 disk: its MSDOS.SYS names C:\WINDOWS, as
// on a disk that Windows 95 was installed on, with or without logos.
class UiTest : public ::testing::Test {
protected:
    TempSystem world;
    fs::path c = world.drive('C');
    fs::path msdosSys = world.writeText(c / "MSDOS.SYS", "[Paths]\r\nWinDir=C:\\WINDOWS\r\n");
    ScriptedDialogs dialogs;
    std::unique_ptr<Session> session; // what the program knows, once it started
    std::unique_ptr<frmMAIN> window;

    void installLogos(std::int32_t width) {
        world.bitmap(c / "WINDOWS" / "LOGOW.SYS", logoBitmap(width));
        world.bitmap(c / "WINDOWS" / "LOGOS.SYS", logoBitmap(width));
        world.bitmap(c / "LOGO.SYS", logoBitmap(width));
    }
    void settings(const std::string& recent) {
        world.writeText(world.program() / "Tavirel.ini",
                        "WindowsDirectory = C:\\WINDOWS\\\r\nRecentDirectory = " + recent + "\r\n");
    }
    // Starts the program: Form_Load, then the window is shown.
    frmMAIN& start() { return start(world.files()); }
    // The same on other file services, with what makes a disk the user gives a drive (disk
    // images alone where `folders` is false, as on Windows).
    frmMAIN& start(FileServices& fs, frmMAIN::DiskMapper mapDisk = {}, bool folders = true) {
        window.reset();
        session = std::make_unique<Session>(fs, decodedWidth(fs));
        window = std::make_unique<frmMAIN>(*session, dialogs);
        window->setDiskMapper(std::move(mapDisk), folders);
        window->setPreviewStep(1);
        window->Form_Load();
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // The window makes the preview images under the front one once it has been painted.
        QDeadlineTimer deadline(5000);
        while (!window->findChild<QWidget*>("imgBMP_0") && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return *window;
    }
    // What slot i is to get at the next apply.
    const std::string& assigned(int slot) const {
        return session->assignments()[static_cast<std::size_t>(slot)];
    }
    // The logos of one format installed, and C:\LOGOS\anim.bmp with `count` selected.
    fs::path animated = c / "LOGOS" / "anim.bmp";
    void startWith(std::int32_t width, std::int32_t count) {
        installLogos(width);
        world.bitmap(animated, logoBitmap(width, count));
        settings("C:\\LOGOS\\");
        start();
        select("anim.bmp");
    }
    template <typename T = QWidget> T* find(const char* name) const {
        T* w = window->findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // Whether an image control holds a picture.
    bool shows(const std::string& name) const {
        return find<ImageControl>(name.c_str())->hasPicture();
    }
    QListWidget* files() const { return find<QListWidget>("lstFILE"); }
    std::vector<std::string> listed() const {
        std::vector<std::string> names;
        for (int i = 0; i < files()->count(); ++i)
            names.push_back(files()->item(i)->text().toStdString());
        return names;
    }
    void select(const std::string& name) {
        const auto items = files()->findItems(QString::fromStdString(name), Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1) << name;
        files()->setCurrentItem(items.front());
    }
    void click(const char* name) { QTest::mouseClick(find<QPushButton>(name), Qt::LeftButton); }
    // Makes the window the active one, so that keys go where the user's would.
    void activate() {
        window->activateWindow();
        QApplication::setActiveWindow(window.get());
    }
    // The control that has the key focus, as the user's next key finds it.
    QWidget* focused() const {
        QWidget* w = QApplication::focusWidget();
        return w ? w : window.get();
    }
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(focused(), key, modifiers);
    }
    // The preview plays on from the window's timer after Test has returned: waits until it
    // has stopped, or the program has ended.
    void waitWhilePlaying() const {
        static_cast<void>(QTest::qWaitFor([&] { return !window->previewPlaying(); }, 10000));
    }
    std::string text(const char* name) const { return find<QLabel>(name)->text().toStdString(); }
    std::vector<std::uint8_t> countBytes(const fs::path& bitmap) const {
        const auto bytes = TempSystem::readBytes(bitmap);
        return {bytes.begin() + 50, bytes.begin() + 54};
    }
};

} // namespace tavirel::test
