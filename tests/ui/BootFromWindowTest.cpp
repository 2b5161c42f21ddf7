// 「起動画面を再現」 on the real window: the right-click menus of the preview and of the screen
// slots and the double-clicks, chosen with real events; the view they open, on the window's
// screen, compared pixel by pixel with the logos as an independent reader decodes them.
#include "tests/support/BootPixels.h"
#include "tests/support/FakeClock.h"
#include "tests/ui/ModalHelper.h"
#include "tests/ui/UiFixture.h"
#include "ui/BootView.h"

#include <QScreen>
#include <map>

namespace tavirel::test {
namespace {

using namespace std::chrono_literals;

// The second screen of the test program, 1280 x 720: the 4:3 picture is 960 x 720 from x = 160.
constexpr QRect kPicture(160, 0, 960, 720);

using Snapshot = std::map<std::string, std::vector<std::uint8_t>>;

class BootFromWindowTest : public UiTest {
protected:
    FakeClock clock;
    fs::path windows = c / "WINDOWS";
    fs::path logos = c / "LOGOS";

    // The installed logos told apart by their entry 1, which their pictures show.
    void SetUp() override {
        world.bitmap(c / "LOGO.SYS", marked(0x102030));
        world.bitmap(windows / "LOGOW.SYS", marked(0x405060));
        world.bitmap(windows / "LOGOS.SYS", marked(0x708090));
        world.bitmap(animated, logoBitmap(320, 40));
        world.bitmap(logos / "off.bmp", marked(0xA0B0C0));
        settings("C:\\LOGOS\\");
    }
    QScreen* secondScreen() const { return QGuiApplication::screens().at(1); }
    // The program started, its window moved onto the second screen.
    void startOnSecondScreen() {
        start();
        window->setBootClock(&clock);
        window->move(secondScreen()->geometry().topLeft() + QPoint(40, 30));
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->screen() == secondScreen(); }, 2000));
    }
    QWidget* preview() const { return find("imgBMP"); }
    // The widget the user's mouse finds in the middle of the preview.
    QWidget* underPreviewMouse() const {
        QWidget* w = preview()->childAt(preview()->rect().center());
        return w ? w : preview();
    }
    // A right-click on `w`, and a click on the entry.
    void simulateFrom(QWidget* w) {
        ModalHelper modal;
        modal.onMenu([&](QMenu* menu) { clickAction(menu, "起動画面を再現"); });
        contextMenu(w);
        EXPECT_TRUE(modal.waitDone());
    }
    // The view that opened, once it is shown and has the keys.
    BootView* openedView() const {
        BootView* view = window->bootView();
        EXPECT_NE(view, nullptr) << "no view opened";
        if (!view) return nullptr;
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view));
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == view; }, 2000));
        return view;
    }
    static bool waitFor(const BootView& view, BootFrame want) {
        return QTest::qWaitFor([&] { return view.shownFrame() == want; }, 2000);
    }
    static QImage grab(BootView& view) {
        return view.grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    static DecodedLogo logoIn(const fs::path& file) {
        return decodeLogo(TempSystem::readBytes(file));
    }
    // A key as the user presses it: down and up again, where the key focus is.
    void key(Qt::Key k) {
        QTest::keyPress(focused(), k);
        QTest::keyRelease(focused(), k);
    }
    // Every file of the temporary system, byte for byte.
    Snapshot snapshot() const {
        Snapshot files;
        for (const auto& e : fs::recursive_directory_iterator(world.root()))
            if (e.is_regular_file()) files[e.path().string()] = TempSystem::readBytes(e.path());
        return files;
    }
    bool noViewShown() const {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<BootView*>(w) && w->isVisible()) return false;
        return window->bootView() == nullptr;
    }
};

// Each slot's menu shows what apply would install there, on the window's screen: the start
// screen's assignment on the start; from either shutdown screen the wait screen's logo on disk
// (it has no assignment), then the power-off screen's assignment.
TEST_F(BootFromWindowTest, ASlotsMenuShowsWhatItWouldInstallOnTheWindowsScreen) {
    startOnSecondScreen();
    select("anim.bmp");
    click("cmdSET_0");
    select("off.bmp");
    click("cmdSET_2");
    const DecodedLogo start = logoIn(animated), wait = logoIn(windows / "LOGOW.SYS"),
                      off = logoIn(logos / "off.bmp"), installedStart = logoIn(c / "LOGO.SYS"),
                      installedOff = logoIn(windows / "LOGOS.SYS");

    simulateFrom(find("imgCRT_0"));
    BootView* view = openedView();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isFullScreen());
    EXPECT_EQ(view->screen(), secondScreen());
    EXPECT_EQ(view->geometry(), secondScreen()->geometry());
    EXPECT_EQ(view->shownFrame(), (BootFrame{BootScreen::StartText, 0}));
    clock.advance(2s + 300ms); // MSDOS.SYS sets no BootDelay: 2 s
    ASSERT_TRUE(waitFor(*view, {BootScreen::StartLogo, 3}));
    const QImage shot = grab(*view);
    EXPECT_EQ(wrongPixels(shot, start, 3, kPicture), 0);
    EXPECT_GT(wrongPixels(shot, installedStart, 3, kPicture), 0) << "the logo on disk";
    key(Qt::Key_Escape);
    key(Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return noViewShown(); }, 2000));

    for (const char* slot : {"imgCRT_1", "Label1_2"}) {
        SCOPED_TRACE(slot);
        simulateFrom(find(slot));
        view = openedView();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->screen(), secondScreen());
        EXPECT_EQ(view->shownFrame(), (BootFrame{BootScreen::Wait, 0}));
        EXPECT_EQ(wrongPixels(grab(*view), wait, 0, kPicture), 0);
        clock.advance(3s);
        ASSERT_TRUE(waitFor(*view, {BootScreen::PowerOff, 0}));
        const QImage powerOff = grab(*view);
        EXPECT_EQ(wrongPixels(powerOff, off, 0, kPicture), 0);
        EXPECT_GT(wrongPixels(powerOff, installedOff, 0, kPicture), 0) << "the logo on disk";
        key(Qt::Key_Escape);
        ASSERT_TRUE(QTest::qWaitFor([&] { return noViewShown(); }, 2000));
    }
}

// After 「Windows の標準に戻す」 the disk has no LOGO.SYS, and the machine shows the logo Windows
// carries itself: the start screen's view shows the stand-in for it after the text screen.
TEST_F(BootFromWindowTest, WithoutLogoSysTheStartShowsTheStandInForWindowsOwnLogo) {
    startOnSecondScreen();
    dialogs.answers = {true};
    ModalHelper modal;
    modal.onMenu([](QMenu* menu) { clickAction(menu, "Windows の標準に戻す"); });
    contextMenu(find("imgCRT_0"));
    ASSERT_TRUE(modal.waitDone());
    ASSERT_FALSE(fs::exists(c / "LOGO.SYS"));

    simulateFrom(find("imgCRT_0"));
    BootView* view = openedView();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->renderer().showsStandIn());
    EXPECT_EQ(view->shownFrame(), (BootFrame{BootScreen::StartText, 0}));
    clock.advance(2s + 100ms);
    ASSERT_TRUE(waitFor(*view, {BootScreen::StartLogo, 1}));
    const QImage shot = grab(*view);
    int grey = 0, black = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = kPicture.left(); x <= kPicture.right(); ++x) {
            grey += (shot.pixel(x, y) | 0xFF000000) == 0xFFAAAAAA;
            black += (shot.pixel(x, y) | 0xFF000000) == 0xFF000000;
        }
    EXPECT_EQ(grey, 0) << "no text screen";
    EXPECT_LT(black, kPicture.width() * kPicture.height() / 100);
    key(Qt::Key_Escape); // back to the text screen, as the machine does
    EXPECT_TRUE(waitFor(*view, {BootScreen::StartText, 0}));
    key(Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return noViewShown(); }, 2000));
}

// A double-click on the preview plays the selected file at the count the scroll bar shows,
// not yet Set: the entries from that count on rotate, those below it stand, and the file
// keeps its own count.
TEST_F(BootFromWindowTest, ADoubleClickOnThePreviewPlaysTheCountNotYetSet) {
    startOnSecondScreen();
    select("anim.bmp");
    QWidget* bar = find("hsbPALET");
    bar->setFocus();
    for (int i = 0; i < 10; ++i) QTest::keyClick(bar, Qt::Key_Left);
    ASSERT_EQ(text("lblCLRIMP_0"), "30");
    ASSERT_EQ(countBytes(animated), (std::vector<std::uint8_t>{40, 0, 0, 0}));

    QTest::mouseDClick(underPreviewMouse(), Qt::LeftButton);
    BootView* view = openedView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->screen(), secondScreen());
    clock.advance(2s + 500ms);
    ASSERT_TRUE(waitFor(*view, {BootScreen::StartLogo, 5}));
    DecodedLogo pending = logoIn(animated), asStored = pending;
    pending.clrImportant = 30;
    const QImage shot = grab(*view);
    EXPECT_EQ(wrongPixels(shot, pending, 5, kPicture), 0);
    EXPECT_GT(wrongPixels(shot, asStored, 5, kPicture), 0) << "the count the file holds";
    // Entry 29 stands and entry 30 takes the colour of entry 35, as the hardware shows them.
    const QList<QRgb> shown = view->renderer().colours(view->shownFrame());
    const QList<QRgb> still = view->renderer().colours({BootScreen::StartLogo, 0});
    EXPECT_EQ(shown[29], still[29]);
    EXPECT_EQ(shown[30], still[35]);
    EXPECT_NE(shown[30], still[30]);
    EXPECT_EQ(countBytes(animated), (std::vector<std::uint8_t>{40, 0, 0, 0}));
}

// Esc on the logo brings back the text screen, the second closes the view; the window has
// the keys again and works as before. A key held down to close the view goes no further: its
// repeats never reach the window, whose Esc would end the program.
TEST_F(BootFromWindowTest, EscTwiceClosesAndTheWindowIsUsableAgain) {
    startOnSecondScreen();
    select("anim.bmp");
    QTest::mouseDClick(underPreviewMouse(), Qt::LeftButton);
    BootView* view = openedView();
    ASSERT_NE(view, nullptr);
    clock.advance(2s);
    ASSERT_TRUE(waitFor(*view, {BootScreen::StartLogo, 0}));
    key(Qt::Key_Escape);
    EXPECT_EQ(view->shownFrame(), (BootFrame{BootScreen::StartText, 0}));
    EXPECT_TRUE(view->isVisible());
    // The second Esc is held down: it repeats, and is let go only then.
    QTest::keyPress(focused(), Qt::Key_Escape);
    for (int i = 0; i < 3; ++i) {
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(focused(), &repeat);
        QCoreApplication::processEvents();
    }
    EXPECT_FALSE(window->programEnded());
    QTest::keyRelease(focused(), Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return noViewShown(); }, 2000));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return QApplication::activeWindow() == window.get(); }, 2000));
    EXPECT_FALSE(window->programEnded());

    // The window goes on: an assignment, and the view once more.
    click("cmdSET_1");
    EXPECT_EQ(text("lblBMP_1"), "C:\\LOGOS\\anim.bmp");
    simulateFrom(underPreviewMouse());
    view = openedView();
    ASSERT_NE(view, nullptr);
    key(Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return noViewShown(); }, 2000));
    EXPECT_FALSE(window->programEnded());
}

// Opening the view, from every place it opens from, writes nothing to any disk.
TEST_F(BootFromWindowTest, OpeningTheViewWritesNothing) {
    startOnSecondScreen();
    select("anim.bmp"); // its frames are built now
    click("cmdSET_0");
    const Snapshot before = snapshot();
    QTest::mouseDClick(underPreviewMouse(), Qt::LeftButton);
    for (const char* slot : {"imgCRT_0", "imgCRT_1", "imgCRT_2", "Label1_0"}) {
        SCOPED_TRACE(slot);
        simulateFrom(find(slot));
        ASSERT_NE(openedView(), nullptr);
        clock.advance(10s);
        QTest::qWait(50);
    }
    QTest::mouseDClick(find("imgCRT_2"), Qt::LeftButton);
    ASSERT_NE(openedView(), nullptr);
    key(Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return noViewShown(); }, 2000));
    EXPECT_TRUE(snapshot() == before) << "something was written";
    EXPECT_TRUE(dialogs.shown.empty());
}

// The preview's menu holds the one entry, which needs a selected file.
TEST_F(BootFromWindowTest, ThePreviewsMenuOffersTheViewOnceAFileIsSelected) {
    startOnSecondScreen();
    using Entries = std::vector<std::pair<std::string, bool>>;
    EXPECT_EQ(entriesOf(underPreviewMouse()), (Entries{{"起動画面を再現", false}}));
    QTest::mouseDClick(underPreviewMouse(), Qt::LeftButton);
    EXPECT_TRUE(noViewShown());
    select("anim.bmp");
    EXPECT_EQ(entriesOf(underPreviewMouse()), (Entries{{"起動画面を再現", true}}));
    simulateFrom(underPreviewMouse());
    BootView* view = openedView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->renderer().logos()[0]->indices,
              decodeLogo(TempSystem::readBytes(animated)).index);
}

// The start waits as long as the installation's MSDOS.SYS says, and shows no logo with Logo=0.
TEST_F(BootFromWindowTest, TheStartTakesBootDelayAndLogoFromMsdosSys) {
    struct Case {
        const char* options;
        BootTime textScreen; // how long the text screen stands; max: for good
    };
    const Case cases[] = {
        {"", 2s},
        {"[Options]\r\nBootDelay=5\r\n", 5s},
        {"[Options]\r\nBootDelay=0\r\n", 0s},
        {"[Options]\r\nLogo=0\r\n", BootTime::max()},
    };
    startOnSecondScreen();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.options);
        world.writeText(msdosSys, std::string("[Paths]\r\nWinDir=C:\\WINDOWS\r\n") + k.options);
        QTest::mouseDClick(find("imgCRT_0"), Qt::LeftButton);
        BootView* view = openedView();
        ASSERT_NE(view, nullptr);
        if (k.textScreen == 0s) {
            EXPECT_EQ(view->shownFrame(), (BootFrame{BootScreen::StartLogo, 0}));
        } else if (k.textScreen == BootTime::max()) {
            clock.advance(1h);
            QTest::qWait(150);
            EXPECT_EQ(view->shownFrame(), (BootFrame{BootScreen::StartText, 0}));
            EXPECT_EQ(view->sequence().note(), BootNote::LogoSwitchedOff);
        } else {
            clock.advance(k.textScreen - 100ms);
            QTest::qWait(150);
            EXPECT_EQ(view->shownFrame(), (BootFrame{BootScreen::StartText, 0}));
            clock.advance(100ms);
            EXPECT_TRUE(waitFor(*view, {BootScreen::StartLogo, 0}));
        }
        key(Qt::Key_Escape);
        if (!noViewShown()) key(Qt::Key_Escape);
        ASSERT_TRUE(QTest::qWaitFor([&] { return noViewShown(); }, 2000));
    }
}

// A logo that cannot be read is told as the window tells it, naming the file; nothing opens.
TEST_F(BootFromWindowTest, ALogoThatCannotBeReadIsToldAndNothingOpens) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> spoil;
        std::string reason;
    };
    const Case cases[] = {
        {"gone.bmp", [](const fs::path& f) { fs::remove(f); }, "読み込めません。（ErrCode=53)"},
        {"torn.bmp", [](const fs::path& f) { TempSystem::writeText(f, "BM not a picture"); },
         "画像として読み込めません。"},
    };
    for (const Case& k : cases) world.bitmap(logos / k.name, logoBitmap(320));
    startOnSecondScreen();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        dialogs.shown.clear();
        select(k.name);
        click("cmdSET_1");
        k.spoil(logos / k.name);
        // From the wait screen's menu, and from the power-off screen's, which shows it too.
        simulateFrom(find("imgCRT_1"));
        QTest::mouseDClick(find("imgCRT_2"), Qt::LeftButton);
        EXPECT_TRUE(noViewShown());
        const std::string message =
            "Tavirel|「C:\\LOGOS\\" + std::string(k.name) + "」を使えません。\n" + k.reason;
        EXPECT_EQ(dialogs.shown, (std::vector<std::string>{message, message}));
        EXPECT_FALSE(window->programEnded());
    }
}

// The preview playing under Test stops when the view opens, as Stop would stop it; another
// view takes the place of one that is open; the end of the program closes it.
TEST_F(BootFromWindowTest, TheViewStopsThePreviewTakesTheOpenOnesPlaceAndEndsWithTheProgram) {
    startOnSecondScreen();
    select("anim.bmp");
    click("cmdTEST");
    ASSERT_TRUE(window->previewPlaying());
    QTest::mouseDClick(underPreviewMouse(), Qt::LeftButton);
    BootView* first = openedView();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window->previewPlaying(); }, 2000));
    EXPECT_TRUE(find("cmdTEST")->isEnabled());
    EXPECT_FALSE(find("cmdSTOP")->isEnabled());

    QPointer<BootView> old = first;
    simulateFrom(find("Label1_1"));
    BootView* second = openedView();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    ASSERT_TRUE(QTest::qWaitFor([&] { return old.isNull(); }, 2000)) << "the first view stays";
    EXPECT_EQ(second->shownFrame(), (BootFrame{BootScreen::Wait, 0}));

    QPointer<BootView> open = second;
    click("cmdESC");
    ASSERT_TRUE(window->programEnded());
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const BootView* v = open.data();
            return v == nullptr || !v->isVisible();
        },
        2000));
}

} // namespace
} // namespace tavirel::test
