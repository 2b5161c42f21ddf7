/*
 * These tests build the real main window over a prepared file world and compare what its widgets
 * report with fixed expectations: geometry, captions, stacking, focus, keys, size limits and
 * start-up state. Widgets are looked up by object name, so those names are part of what is
 * checked. Bitmaps, settings and installed logos are put in place before the window is made,
 * because its start-up state depends on them. User actions then go through the widgets, and the
 * results are read from the window, the recorded dialogs and the files left behind.
 */
#include "tests/ui/UiFixture.h"

#include <QComboBox>
#include <QProgressBar>
#include <QToolTip>
#include <QWindow>
#include <cmath>

namespace tavirel::test {
namespace {

// Fifteen twips make a pixel, rounded to the nearest: 192 twips are 12.8 and give 13, where
// truncation would give 12. Each position and size is rounded by itself, so a right edge is the
// sum of two rounded numbers.
int pixels(int twips) {
    return static_cast<int>(std::lround(twips / 15.0));
}

// The numbers are relative to the parent widget, because QWidget::geometry() reports them that
// way. Thus cmdTEST at 0, 30 stands inside picPALET, not in the window's corner.
struct Place {
    const char* name;
    int left, top, width, height; // twips, within the window (or picPALET for its buttons)
};

// Where the form puts every control, as it was designed.
// clang-format off
const Place kPlaces[] = {
    {"pbrPALCHG",     60, 1860, 3192,  192}, {"cmdURA",         0,    0,   96,   96},
    {"label9",        60, 2160,  660,  180}, {"lblANIME",     720, 2136,  288,  228},
    {"lblCLRIMP_1", 1080, 2160,  912,  180}, {"lblCLRIMP_0", 2040, 2136,  360,  228},
    {"hsbPALET",    2400, 2130,  312,  252}, {"cmdBACK",     2700, 2130,  192,  252},
    {"cmdWRITE",    2940, 2130,  552,  252}, {"picPALET",    2940, 2100, 1212,  312},
    {"cmdTEST",        0,   30,  552,  252}, {"cmdSTOP",      600,   30,  552,  252},
    {"drvPATH",       60, 2460, 1992,  276}, {"dirDRIVE",      60, 2820, 1992,  888},
    {"lstFILE",     2160, 2460, 1992, 1308},
    {"cmdSET_0",    3360,  120,  432,  312}, {"Label1_0",    3900,  120, 1152,  192}, {"imgCRT_0", 5160,  120, 960, 600},
    {"cmdSET_1",    3360,  780,  432,  312}, {"Label1_1",    3900,  780, 1128,  360}, {"imgCRT_1", 5160,  840, 960, 600},
    {"cmdSET_2",    3360, 1500,  432,  312}, {"Label1_2",    3900, 1560, 1212,  372}, {"imgCRT_2", 5160, 1560, 960, 600},
    {"lblBMP_0",    4500, 4980,  672,  132}, {"lblBMP_1",    4500, 4680,  672,  132}, {"lblBMP_2", 4500, 5220, 672, 132},
    {"cmdOK",       4320, 2280, 1752,  432}, {"cmdESC",      4320, 2820, 1752,  432},
    {"cmdABOUTS",   4320, 3360, 1752,  432}, {"picDMY",      1320, 4440, 1152,  972},
};
// clang-format on

class MainWindowTest : public UiTest {};

TEST_F(MainWindowTest, EveryControlStandsInItsPlace) {
    start();
    for (const Place& p : kPlaces) {
        QWidget* w = find(p.name);
        // Ends the test here, since the next line dereferences the pointer.
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->geometry(),
                  QRect(pixels(p.left), pixels(p.top), pixels(p.width), pixels(p.height)))
            << p.name;
    }
    for (int i = 0; i < 256; ++i) {
        QWidget* image = find(("imgBMP_" + std::to_string(i)).c_str());
        // The images are children of the imgBMP stack, so their own geometry would be relative to
        // that; mapTo turns it into window coordinates. All 256 share one rectangle: 4, 4 and 214
        // by 134 pixels.
        EXPECT_EQ(QRect(image->mapTo(window.get(), QPoint(0, 0)), image->size()),
                  QRect(pixels(60), pixels(60), pixels(3204), pixels(2004)))
            << i;
    }
    // This makes 413 by 261 pixels. lblBMP_0 to lblBMP_2 and picDMY start at 4440 twips or lower,
    // so they lie below the window's bottom edge.
    EXPECT_EQ(window->size(), QSize(pixels(6192), pixels(3912)));
    // The rows for cmdTEST and cmdSTOP are measured from this parent.
    EXPECT_EQ(find("cmdTEST")->parentWidget(), find("picPALET"));
}

TEST_F(MainWindowTest, InitialStatesCaptionsAndColours) {
    start();
    EXPECT_EQ(window->windowTitle(), "Tavirel");
    EXPECT_FALSE(window->windowIcon().isNull());
    EXPECT_FALSE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(window->windowFlags() & Qt::WindowMinimizeButtonHint);
    struct State {
        const char* name;
        const char* text; // nullptr: not a captioned control
        // Both are the effective states Qt reports, which take the ancestors into account: a child
        // of the hidden picPALET is not visible whatever its own setting.
        bool visible, enabled;
    };
    // clang-format off
    const State states[] = {
        {"cmdSET_0", ">>", true, true}, {"cmdSET_1", ">>", true, true}, {"cmdSET_2", ">>", true, true},
        {"Label1_0", "起動時の画面", true, true}, {"Label1_1", "しばらくお待ち下さい", true, true},
        {"Label1_2", "電源を切る準備ができました", true, true},
        {"label9", "ｱﾆﾒ設定", true, true}, {"lblANIME", "無", true, true},
        {"lblCLRIMP_1", "ｶﾗｰﾊﾟﾚｯﾄ数", true, true}, {"lblCLRIMP_0", "", true, true},
        {"cmdBACK", "..", true, false}, {"cmdWRITE", "Set", true, false},
        {"cmdTEST", "Test", false, true}, {"cmdSTOP", "Stop", false, false},
        {"cmdOK", "設定", true, true}, {"cmdESC", "終了", true, true}, {"cmdABOUTS", "ﾊﾞｰｼﾞｮﾝ情報", true, true},
        {"cmdURA", "", true, true},
        {"lblBMP_0", "", false, true}, {"lblBMP_1", "", false, true}, {"lblBMP_2", "", false, true},
        {"picPALET", nullptr, false, true}, {"pbrPALCHG", nullptr, false, true}, {"picDMY", nullptr, false, true},
        {"hsbPALET", nullptr, true, false},
    };
    // clang-format on
    for (const State& s : states) {
        QWidget* w = find(s.name);
        EXPECT_EQ(w->isVisible(), s.visible) << s.name;
        EXPECT_EQ(w->isEnabled(), s.enabled) << s.name;
        // A null text must not reach the comparisons below, as std::string cannot be compared with
        // a null pointer.
        if (!s.text) continue;
        if (auto* b = qobject_cast<QPushButton*>(w)) {
            EXPECT_EQ(b->text().toStdString(), s.text) << s.name;
        }
        if (auto* l = qobject_cast<QLabel*>(w)) {
            EXPECT_EQ(l->text().toStdString(), s.text) << s.name;
        }
    }
    EXPECT_EQ(find("cmdURA")->toolTip(), "裏技");
    EXPECT_EQ(find("cmdBACK")->toolTip(), "設定を戻す");
    EXPECT_EQ(find("cmdURA")->font().family(), "MT Extra");
    EXPECT_DOUBLE_EQ(find("cmdURA")->font().pointSizeF(), 4.8);
    EXPECT_EQ(find("lblCLRIMP_0")->palette().color(QPalette::Window), QColor(Qt::white));
    // An item view paints its background with Base, while a label uses Window.
    EXPECT_EQ(files()->palette().color(QPalette::Base), QColor(Qt::white));
    EXPECT_EQ(find<QLabel>("lblANIME")->frameShape(), QFrame::Box);
    EXPECT_EQ(find<QLabel>("lblANIME")->alignment(), Qt::AlignCenter);
    EXPECT_TRUE(find<QLabel>("Label1_2")->wordWrap());
    const auto* bar = find<QScrollBar>("hsbPALET");
    EXPECT_EQ(bar->minimum(), 0);
    EXPECT_EQ(bar->maximum(), 16);
    EXPECT_EQ(bar->value(), 0);
    // Without tracking, dragging the slider reports a new value only on release.
    EXPECT_FALSE(bar->hasTracking());
    for (int i = 0; i < 256; ++i) {
        const std::string name = "imgBMP_" + std::to_string(i);
        // Being visible to Qt and showing a picture are separate things here: the widgets are up
        // from the start, but shows() is still false for each.
        EXPECT_TRUE(find(name.c_str())->isVisible() && !shows(name.c_str())) << i;
    }
}

TEST_F(MainWindowTest, PreviewImagesStackBelowTheControlsThatCoverThem) {
    start();
    QWidget* stack = find("imgBMP");
    // Qt keeps sibling widgets in stacking order in children(), the last one in front, so a lower
    // index means further back. The names compared must be direct children of the window, because
    // indexOf gives -1 for others.
    const auto children = window->children();
    const auto place = [&](const char* name) { return children.indexOf(find(name)); };
    EXPECT_LT(children.indexOf(stack), place("lblANIME"));
    EXPECT_LT(place("cmdSET_0"), place("pbrPALCHG"));
    EXPECT_LT(place("hsbPALET"), place("cmdBACK")); // ".." covers the end of the scroll bar
    EXPECT_LT(place("cmdWRITE"), place("picPALET"));
    // Within the stack: 1..15 lowest, then 0, then 16..255.
    const auto images = stack->children();
    const auto image = [&](int i) {
        return images.indexOf(find(("imgBMP_" + std::to_string(i)).c_str()));
    };
    EXPECT_LT(image(1), image(15));
    EXPECT_LT(image(15), image(0));
    EXPECT_LT(image(0), image(16));
    EXPECT_LT(image(254), image(255));
    // raise() reorders only among siblings, so it moves the image to the front of the stack and
    // leaves the stack's own place in the window alone.
    find("imgBMP_3")->raise();
    EXPECT_EQ(stack->childAt(10, 10), find("imgBMP_3"));
    // Raised images stay below the progress bar and the secret button.
    const QPoint corner = find("cmdURA")->geometry().center();
    EXPECT_EQ(window->childAt(corner), find("cmdURA"));
}

// Only the front image is made with the window; the rest follow its first paint, or come the
// moment the window needs one, shown or not: a selection made before any paint builds and
// loads its frames into all of them.
TEST_F(MainWindowTest, PreviewImagesComeWhenFirstNeededEvenBeforeAnyPaint) {
    installLogos(320);
    world.bitmap(animated, logoBitmap(320, 250));
    settings("C:\\LOGOS\\");
    // start() is not used: the steps are taken by hand so that the images can be counted before
    // any paint. The session comes first because the window is built on it.
    session = std::make_unique<Session>(world.files(), decodedWidth(world.files()));
    window = std::make_unique<frmMAIN>(*session, dialogs);
    window->Form_Load();
    // Number 255 is the front image at this point, being last in the stacking order.
    EXPECT_NE(window->findChild<QWidget*>("imgBMP_255"), nullptr);
    EXPECT_EQ(window->findChild<QWidget*>("imgBMP_0"), nullptr);
    select("anim.bmp");
    for (int i = 249; i < 256; ++i) EXPECT_TRUE(shows("imgBMP_" + std::to_string(i))) << i;
    const auto images = find("imgBMP")->children();
    EXPECT_EQ(images.size(), 256);
    // The last child is the frontmost one, so the selection has brought 249 above 255.
    EXPECT_EQ(images.back(), find("imgBMP_249")) << "the one-step frame in front";
}

TEST_F(MainWindowTest, FocusStartsOnTheFirstSlotAndFollowsTheTabColumn) {
    start();
    window->activateWindow();
    // focusWidget() is null while the application has no active window.
    QApplication::setActiveWindow(window.get());
    EXPECT_EQ(QApplication::focusWidget(), find("cmdSET_0"));
    std::vector<std::string> order;
    QWidget* w = find("cmdSET_0");
    // There are ten tab stops; the two extra steps show that the chain wraps round to the first
    // slot.
    for (int i = 0; i < 12; ++i) {
        order.push_back(w->objectName().toStdString());
        // The focus chain also holds hidden, disabled and unfocusable widgets, which Tab passes
        // over. cmdBACK and cmdWRITE are missing from the expected order because they start
        // disabled. The loop ends at the latest on the widget it began with.
        do w = w->nextInFocusChain();
        while (!(w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)));
    }
    EXPECT_EQ(order, (std::vector<std::string>{"cmdSET_0", "cmdSET_1", "cmdSET_2", "drvPATH",
                                               "dirDRIVE", "lstFILE", "cmdOK", "cmdESC",
                                               "cmdABOUTS", "cmdURA", "cmdSET_0", "cmdSET_1"}));
    for (const char* never :
         {"label9", "lblANIME", "Label1_0", "imgCRT_0", "pbrPALCHG", "imgBMP_0"})
        EXPECT_EQ(find(never)->focusPolicy(), Qt::NoFocus) << never;
}

TEST_F(MainWindowTest, EnterPressesTheFocusedButtonElseApplyAndEscQuits) {
    world.bitmap(c / "LOGOS" / "a.bmp", logoBitmap(640));
    fs::create_directories(c / "WINDOWS");
    settings("C:\\LOGOS\\");
    start();
    select("a.bmp");
    find("cmdSET_1")->setFocus();
    QTest::keyClick(find("cmdSET_1"), Qt::Key_Return);
    EXPECT_EQ(assigned(1), "C:\\LOGOS\\a.bmp"); // the focused button
    // Still open, so the key press did not also trigger apply.
    EXPECT_TRUE(window->isVisible());

    files()->setFocus();
    QTest::keyClick(files(), Qt::Key_Return); // the list does not take Enter: apply
    EXPECT_EQ(dialogs.shown, std::vector<std::string>{"LOGO変更|設定が完了しました。"});
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(window->programEnded());
    EXPECT_TRUE(fs::exists(c / "WINDOWS" / "logow.sys"));
}

TEST_F(MainWindowTest, EscClosesWithoutInstalling) {
    world.bitmap(c / "LOGOS" / "a.bmp", logoBitmap(640));
    settings("C:\\LOGOS\\");
    start();
    // Left in the program folder so that closing has a frame file to remove.
    world.writeText(world.program() / "_Dmy4.bmp", "frame");
    select("a.bmp");
    // Fills a slot, so that there is a choice which Esc has to leave uninstalled.
    click("cmdSET_0");
    QTest::keyClick(files(), Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(window->programEnded());
    EXPECT_FALSE(fs::exists(c / "logo.sys"));
    EXPECT_FALSE(fs::exists(world.program() / "_Dmy4.bmp"));
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(MainWindowTest, TheWindowKeepsItsSize) {
    start();
    const QSize fixed = frmMAIN::clientSize();
    window->resize(600, 500);
    EXPECT_EQ(window->size(), fixed);
    window->showMinimized();
    QTest::qWait(10);
    window->showNormal();
    QTest::qWait(10);
    // The first resize tried to grow the window; this one tries to shrink it, after a minimise and
    // restore that must not loosen the limits.
    window->resize(fixed.width() - 50, fixed.height());
    EXPECT_EQ(window->size(), fixed);
}

// No maximise button: neither in the flags the window asks for nor through its size hints,
// which are what a window manager that ignores the flags goes by.
TEST_F(MainWindowTest, TheTitleBarOffersNoMaximise) {
    start();
    const QSize fixed = frmMAIN::clientSize();
    // The native window handle exists only once the window has been created on the platform, and
    // the loop dereferences it.
    ASSERT_NE(window->windowHandle(), nullptr);
    for (const Qt::WindowFlags flags : {window->windowFlags(), window->windowHandle()->flags()}) {
        EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
        EXPECT_FALSE(flags & Qt::WindowFullscreenButtonHint);
        EXPECT_TRUE(flags & Qt::CustomizeWindowHint) << "Qt would add the buttons it likes";
        EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
        EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    }
    // Equal minimum and maximum sizes are what fix the size. The same limits are checked on the
    // native window below, as that is the side the window manager sees.
    EXPECT_EQ(window->minimumSize(), fixed);
    EXPECT_EQ(window->maximumSize(), fixed);
    EXPECT_EQ(window->windowHandle()->minimumSize(), fixed);
    EXPECT_EQ(window->windowHandle()->maximumSize(), fixed);
    window->showMaximized();
    QTest::qWait(10);
    EXPECT_EQ(window->size(), fixed);
}

TEST_F(MainWindowTest, StartUpShowsTheInstalledFormat) {
    struct Case {
        std::int32_t width; // 0: no logos
        int maximum;
    };
    // The case without logos has to run first, because installed logos stay in the world for the
    // later rounds. With none, the width falls back to 640 and the maximum to 16.
    for (const Case k : {Case{0, 16}, Case{320, 256}, Case{640, 16}}) {
        if (k.width) installLogos(k.width);
        start();
        EXPECT_EQ(find<QScrollBar>("hsbPALET")->maximum(), k.maximum) << k.width;
        EXPECT_EQ(window->state().SystemLogoWidth, k.width ? k.width : 640);
        // Destroys this round's window before the next start() reads the changed files.
        window.reset();
    }
}

TEST_F(MainWindowTest, ScreenshotAtStart) {
    installLogos(320);
    world.bitmap(c / "LOGOS" / "a.bmp", logoBitmap(320));
    world.bitmap(c / "LOGOS" / "b.bmp", logoBitmap(320, 250));
    settings("C:\\LOGOS\\");
    start();
    const QString path = QStringLiteral(TAVIREL_SCREENSHOT_DIR) + "/frmMAIN-start.png";
    ASSERT_TRUE(window->grab().save(path));
    // The grabbed image has the window's size in device pixels, so this equality needs a device
    // pixel ratio of 1.
    EXPECT_EQ(QImage(path).size(), frmMAIN::clientSize());
}

} // namespace
} // namespace tavirel::test
