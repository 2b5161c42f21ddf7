// The full-screen boot view: the real widget on an offscreen screen of its own, driven by
// real key events and a clock the test moves; its pixels are checked against the logo as an
// independent reader decodes it and the hardware's colour rules.
#include "ui/BootView.h"
#include "bitmap/BitmapWriter.h"
#include "tests/support/BootPixels.h"
#include "tests/support/FakeClock.h"
#include "tests/support/TempSystem.h"
#include "tests/support/TestPictures.h"
#include "tools/SampleLogos.h"
#include "ui/StandInLogo.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace tavirel::test {
namespace {

using namespace std::chrono_literals;

// The 16:9 screen: the 4:3 picture stands in its middle, 960 x 720 from x = 160.
constexpr QRect kPicture(160, 0, 960, 720);

QScreen* wideScreen() {
    const auto screens = QGuiApplication::screens();
    return screens.size() > 1 ? screens[1] : screens[0];
}

// A start logo whose entries 40..255 rotate, with a green entry 0 for its border.
IndexedBitmap startPicture() {
    return logoBitmap(320, 40);
}

IndexedBitmap stillPicture(std::uint32_t tint) {
    IndexedBitmap p = logoBitmap(320);
    for (auto& colour : p.colours) colour ^= tint;
    return p;
}

void saveShot(const QImage& image, const char* name) {
    EXPECT_TRUE(image.save(QStringLiteral(TAVIREL_SCREENSHOT_DIR "/") + name)) << name;
}

class BootViewTest : public ::testing::Test {
protected:
    FakeClock clock;
    BootLogoBytes logos{encodeBitmap(startPicture()), encodeBitmap(stillPicture(0x202020)),
                        encodeBitmap(stillPicture(0x804000))};

    std::unique_ptr<BootView> open(BootKind kind, BootTiming timing = {},
                                   Language language = Language::Japanese) {
        auto view = std::make_unique<BootView>(logos, kind, timing, language, wideScreen(), &clock);
        view->start();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        return view;
    }
    // Moves the clock and waits until the view's timer has shown `want`.
    static bool waitFor(const BootView& view, BootFrame want) {
        return QTest::qWaitFor([&] { return view.shownFrame() == want; }, 2000);
    }
    static QImage grab(BootView& view) {
        return view.grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
};

TEST_F(BootViewTest, FullScreenOnTheGivenScreenAndFSwitchesToA43Window) {
    const auto view = open(BootKind::Start);
    QScreen* screen = wideScreen();
    ASSERT_EQ(screen->geometry(), QRect(1024, 0, 1280, 720)) << "the test's second screen";
    EXPECT_TRUE(view->isFullScreen());
    EXPECT_EQ(view->screen(), screen);
    EXPECT_EQ(view->geometry(), screen->geometry());

    QTest::keyClick(view.get(), Qt::Key_F);
    EXPECT_FALSE(view->isFullScreen());
    const QSize size = view->size();
    EXPECT_EQ(size, BootView::windowSize(screen));
    EXPECT_EQ(size.width() * 3, size.height() * 4) << "4:3";
    EXPECT_TRUE(screen->geometry().contains(view->geometry())) << "on its own screen";
    EXPECT_EQ(view->screen(), screen);
    // In the 4:3 window the picture fills it: no border.
    clock.advance(2s);
    ASSERT_TRUE(waitFor(*view, {BootScreen::StartLogo, 0}));
    const DecodedLogo logo = decodeLogo(*logos[0]);
    EXPECT_EQ(wrongPixels(grab(*view), logo, 0, QRect(QPoint(0, 0), size)), 0);

    QTest::keyClick(view.get(), Qt::Key_F);
    EXPECT_TRUE(view->isFullScreen());
    EXPECT_EQ(view->geometry(), screen->geometry());
}

// With the demo system's start logo, whose band at the foot turns: these are the screenshots.
TEST_F(BootViewTest, TheGrabIsTheModelsPictureOnTheTextScreenAtTheStartAndWhileCycling) {
    logos[0] = encodeBitmap(sampleSystem().front().picture);
    ASSERT_EQ(sampleSystem().front().path, "LOGO.SYS");
    const auto view = open(BootKind::Start);
    EXPECT_EQ(view->shownFrame(), (BootFrame{BootScreen::StartText, 0}));
    // The text screen: black, with grey letters in the first of its 25 rows at the left.
    const QImage text = grab(*view);
    saveShot(text, "boot-view-text.png");
    int grey = 0, elsewhere = 0;
    for (int y = 0; y < text.height(); ++y)
        for (int x = 0; x < text.width(); ++x) {
            const QRgb p = text.pixel(x, y) | 0xFF000000;
            if (p == 0xFF000000) continue;
            const bool inFirstRow = kPicture.contains(x, y) && y < 720 / 25 + 1 &&
                                    x < kPicture.x() + 22 * kPicture.width() / 80 + 1;
            (p == 0xFFAAAAAA && inFirstRow ? grey : elsewhere)++;
        }
    EXPECT_GT(grey, 200) << "\"Starting Windows 95...\"";
    EXPECT_EQ(elsewhere, 0);

    // The boot delay passes: the logo with its own colours, then one rotation a step.
    const DecodedLogo logo = decodeLogo(*logos[0]);
    clock.advance(2s);
    ASSERT_TRUE(waitFor(*view, {BootScreen::StartLogo, 0}));
    const QImage first = grab(*view);
    EXPECT_EQ(wrongPixels(first, logo, 0, kPicture), 0);
    saveShot(first, "boot-view-start.png");
    clock.advance(350ms);
    ASSERT_TRUE(waitFor(*view, {BootScreen::StartLogo, 3}));
    const QImage cycling = grab(*view);
    EXPECT_EQ(wrongPixels(cycling, logo, 3, kPicture), 0);
    EXPECT_NE(cycling, first);
    saveShot(cycling, "boot-view-cycling.png");
    // A minute on, exactly 600 steps later.
    clock.advance(60s);
    ASSERT_TRUE(waitFor(*view, {BootScreen::StartLogo, 603}));
    EXPECT_EQ(wrongPixels(grab(*view), logo, 603, kPicture), 0);
}

// Only what a step changes is painted again: every pixel that differs between two steps lies
// in the region the view asks to repaint, and the rest of the picture is left alone.
TEST_F(BootViewTest, AStepRepaintsExactlyThePixelsOfTheRotatingEntries) {
    BootRenderer renderer{{logoFromBytes(logos[0]), std::nullopt, std::nullopt},
                          Language::Japanese};
    renderer.setOutputSize({1280, 720});
    const BootFrame a{BootScreen::StartLogo, 4}, b{BootScreen::StartLogo, 5};
    const QImage before = renderer.frameImage(a).convertToFormat(QImage::Format_RGB32);
    const QImage after = renderer.frameImage(b).convertToFormat(QImage::Format_RGB32);
    const QRegion changed = renderer.changedRegion(a, b);
    int differing = 0;
    for (int y = 0; y < 720; ++y)
        for (int x = 0; x < 1280; ++x)
            if (before.pixel(x, y) != after.pixel(x, y)) {
                ++differing;
                ASSERT_TRUE(changed.contains(QPoint(x, y))) << x << "," << y;
            }
    EXPECT_GT(differing, 0);
    EXPECT_FALSE(changed.contains(QPoint(10, 10))) << "the border does not change";
    EXPECT_TRUE(renderer.changedRegion(a, a).isEmpty());
    EXPECT_EQ(renderer.changedRegion(a, {BootScreen::StartText, 0}), QRegion(0, 0, 1280, 720));
    // Painting only that region over the earlier picture gives the later one.
    QImage painted = before;
    {
        QPainter p(&painted);
        renderer.paint(p, changed, b);
    }
    EXPECT_EQ(painted, after);
}

// The renderer writes straight into a 32-bit picture that the painter only moves, and draws
// through the painter otherwise: both give the frame's picture, at any place of the target.
TEST_F(BootViewTest, BothWaysOfPaintingGiveTheFramesPicture) {
    BootRenderer renderer{{logoFromBytes(logos[0]), std::nullopt, std::nullopt},
                          Language::Japanese};
    renderer.setOutputSize({1280, 720});
    const BootFrame frame{BootScreen::StartLogo, 7};
    const QImage want = renderer.frameImage(frame).convertToFormat(QImage::Format_RGB32);
    struct Case {
        QImage::Format format;
        QPoint at;
    };
    const Case cases[] = {{QImage::Format_RGB32, {0, 0}},
                          {QImage::Format_ARGB32_Premultiplied, {13, 7}},
                          {QImage::Format_RGB888, {0, 0}},
                          {QImage::Format_RGB888, {5, 9}}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.format << " at " << k.at.x() << "," << k.at.y());
        QImage target(1300, 740, k.format);
        target.fill(Qt::magenta);
        {
            QPainter p(&target);
            p.translate(k.at);
            // Two halves, as two paint events would ask for them.
            renderer.paint(p, QRegion(0, 0, 1280, 300), frame);
            renderer.paint(p, QRegion(0, 300, 1280, 420), frame);
        }
        EXPECT_EQ(target.copy(QRect(k.at, QSize(1280, 720))).convertToFormat(QImage::Format_RGB32),
                  want);
        EXPECT_EQ(target.pixel(k.at.x() + 1280, k.at.y() + 719), QColor(Qt::magenta).rgb())
            << "nothing beyond the output";
    }
}

// Every output size spreads the logo's pixels its own way (whole multiples of its width, or
// spans of two widths), and a paint event may ask for any part of the output: what is painted
// is the frame's picture inside the region asked for, and nothing outside it is touched.
TEST_F(BootViewTest, AnySizeAndAnyRegionPaintTheFramesPixelsAndNothingElse) {
    struct Case {
        int logoWidth;
        QSize output;
    };
    const Case cases[] = {
        {320, {1600, 1200}}, // 5 output pixels a logo pixel
        {320, {1024, 768}},  // 3 or 4
        {320, {700, 525}},   // 2 or 3
        {320, {2900, 2175}}, // 9 or 10
        {640, {1280, 720}},  // 1 or 2
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message()
                     << k.logoWidth << " on " << k.output.width() << "x" << k.output.height());
        BootRenderer renderer{
            {logoFromBytes(encodeBitmap(logoBitmap(k.logoWidth, 3))), std::nullopt, std::nullopt},
            Language::Japanese};
        renderer.setOutputSize(k.output);
        const BootFrame frame{BootScreen::StartLogo, 11};
        const QImage picture = renderer.frameImage(frame).convertToFormat(QImage::Format_RGB32);
        const QRect all(QPoint(0, 0), k.output);
        const int w = k.output.width(), h = k.output.height();
        // Edges in the middle of logo pixels, a region of two parts, and the whole output.
        const QRegion regions[] = {
            QRegion(w / 4 + 1, 5, w / 2 - 3, h / 3),
            QRegion(0, h / 2 + 1, w / 3 + 2, 7) + QRegion(w / 2 + 3, h - 9, w / 2 - 3, 9),
            QRegion(all),
        };
        for (const QRegion& region : regions) {
            for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_RGB888}) {
                SCOPED_TRACE(testing::Message()
                             << "region " << region.boundingRect().x() << ","
                             << region.boundingRect().y() << " format " << format);
                QImage painted(k.output, format);
                painted.fill(Qt::magenta);
                QImage want = painted.convertToFormat(QImage::Format_RGB32);
                {
                    QPainter p(&want);
                    p.setClipRegion(region);
                    p.drawImage(0, 0, picture);
                }
                {
                    QPainter p(&painted);
                    renderer.paint(p, region, frame);
                }
                EXPECT_EQ(painted.convertToFormat(QImage::Format_RGB32), want);
            }
        }
    }
}

TEST_F(BootViewTest, SpaceAndEnterGoToTheNextScreenAndEndAfterTheLast) {
    for (const auto key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) {
        SCOPED_TRACE(key);
        const auto view = open(BootKind::Start);
        QSignalSpy finished(view.get(), &BootView::finished);
        clock.advance(500ms);
        QTest::keyClick(view.get(), key);
        EXPECT_EQ(view->shownFrame(), (BootFrame{BootScreen::StartLogo, 0}));
        // The key held down repeats: that goes no further.
        QKeyEvent repeated(QEvent::KeyPress, key, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(view.get(), &repeated);
        EXPECT_TRUE(view->isVisible());
        EXPECT_EQ(wrongPixels(grab(*view), decodeLogo(*logos[0]), 0, kPicture), 0);
        EXPECT_TRUE(view->isVisible());
        QTest::keyClick(view.get(), key);
        EXPECT_FALSE(view->isVisible());
        EXPECT_EQ(finished.count(), 1);
    }
}

// Esc, Space and Enter act when let go, once however long they are held, and only when they
// went down in the view: the release of a key pressed elsewhere does nothing.
TEST_F(BootViewTest, KeysActWhenLetGoAndOnlyWhenTheyWentDownInTheView) {
    const auto view = open(BootKind::Start);
    QSignalSpy finished(view.get(), &BootView::finished);
    QTest::keyPress(view.get(), Qt::Key_Space);
    EXPECT_EQ(view->shownFrame(), (BootFrame{BootScreen::StartText, 0}));
    QTest::keyRelease(view.get(), Qt::Key_Space);
    EXPECT_EQ(view->shownFrame(), (BootFrame{BootScreen::StartLogo, 0}));

    for (const auto key : {Qt::Key_Return, Qt::Key_Escape}) {
        QTest::keyRelease(view.get(), key);
        EXPECT_EQ(view->shownFrame(), (BootFrame{BootScreen::StartLogo, 0})) << key;
    }
    QTest::keyPress(view.get(), Qt::Key_Escape);
    for (int i = 0; i < 3; ++i)
        for (const auto type : {QEvent::KeyRelease, QEvent::KeyPress}) {
            QKeyEvent repeat(type, Qt::Key_Escape, Qt::NoModifier, QString(), true);
            QApplication::sendEvent(view.get(), &repeat);
        }
    EXPECT_EQ(view->shownFrame(), (BootFrame{BootScreen::StartLogo, 0}));
    QTest::keyRelease(view.get(), Qt::Key_Escape);
    EXPECT_EQ(view->shownFrame(), (BootFrame{BootScreen::StartText, 0}));
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(finished.count(), 0);
}

TEST_F(BootViewTest, EscFromTheLogoShowsTheTextScreenThenCloses) {
    const auto view = open(BootKind::Start);
    QSignalSpy finished(view.get(), &BootView::finished);
    clock.advance(2500ms);
    ASSERT_TRUE(waitFor(*view, {BootScreen::StartLogo, 5}));
    QTest::keyClick(view.get(), Qt::Key_Escape);
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(view->shownFrame(), (BootFrame{BootScreen::StartText, 0}));
    const QImage text = grab(*view);
    EXPECT_EQ(text.pixel(5, 5) | 0xFF000000, 0xFF000000u) << "the logo's border is gone";
    EXPECT_EQ(text.pixel(640, 400) | 0xFF000000, 0xFF000000u);
    // The logo does not come back by itself.
    clock.advance(10s);
    QTest::qWait(150);
    EXPECT_EQ(view->shownFrame(), (BootFrame{BootScreen::StartText, 0}));
    QTest::keyClick(view.get(), Qt::Key_Escape);
    EXPECT_FALSE(view->isVisible());
    EXPECT_EQ(finished.count(), 1);

    // On the text screen before the logo, Esc ends it at once.
    const auto early = open(BootKind::Start);
    QTest::keyClick(early.get(), Qt::Key_Escape);
    EXPECT_FALSE(early->isVisible());
}

TEST_F(BootViewTest, TheShutdownWaitsThenShowsThePowerOffScreen) {
    BootTiming timing;
    timing.waitShown = 1500ms;
    const auto view = open(BootKind::Shutdown, timing);
    EXPECT_EQ(view->shownFrame(), (BootFrame{BootScreen::Wait, 0}));
    EXPECT_EQ(wrongPixels(grab(*view), decodeLogo(*logos[1]), 0, kPicture), 0);
    clock.advance(1500ms);
    ASSERT_TRUE(waitFor(*view, {BootScreen::PowerOff, 0}));
    EXPECT_EQ(wrongPixels(grab(*view), decodeLogo(*logos[2]), 0, kPicture), 0);
    // The shutdown screens never cycle, whatever their count.
    logos[2] = encodeBitmap(logoBitmap(320, 10));
    const auto counted = open(BootKind::Shutdown, timing);
    QTest::keyClick(counted.get(), Qt::Key_Space);
    clock.advance(3s);
    QTest::qWait(150);
    EXPECT_EQ(counted->shownFrame(), (BootFrame{BootScreen::PowerOff, 0}));
}

// Without a power-off logo the machine writes its sentence on the text screen, in the
// window's language; the PC-98's 640-pixel logos run on its 4-bit colours.
TEST_F(BootViewTest, WithoutAPowerOffLogoTheSentenceInTheWindowsLanguage) {
    logos[1] = encodeBitmap(logoBitmap(640));
    logos[2].reset();
    BootTiming timing;
    timing.waitShown = 1000ms;
    const auto japanese = open(BootKind::Shutdown, timing, Language::Japanese);
    EXPECT_EQ(wrongPixels(grab(*japanese), decodeLogo(*logos[1]), 0, kPicture), 0);
    clock.advance(1s);
    ASSERT_TRUE(waitFor(*japanese, {BootScreen::SafeText, 0}));
    const QImage ja = grab(*japanese);
    saveShot(ja, "boot-view-safe-text.png");
    const auto english = open(BootKind::Shutdown, timing, Language::English);
    QTest::keyClick(english.get(), Qt::Key_Space);
    const QImage en = grab(*english);
    EXPECT_NE(ja, en);
    EXPECT_EQ(english->renderer().safeText(),
              QStringLiteral("It's now safe to turn off your computer."));
    for (const QImage* shot : {&ja, &en}) {
        // Grey letters on the middle row (13th of 25), centred; nothing else.
        QRect letters;
        for (int y = 0; y < shot->height(); ++y)
            for (int x = 0; x < shot->width(); ++x)
                if ((shot->pixel(x, y) | 0xFF000000) != 0xFF000000) letters |= QRect(x, y, 1, 1);
        EXPECT_GE(letters.top(), 12 * 720 / 25);
        EXPECT_LE(letters.bottom(), 13 * 720 / 25);
        EXPECT_LE(std::abs(letters.center().x() - kPicture.center().x()), 30);
        EXPECT_GT(letters.width(), 400);
    }
}

TEST_F(BootViewTest, LogoSwitchedOffOrMissingShowsTheTextScreenWithANote) {
    BootTiming off;
    off.logoShown = false;
    const auto view = open(BootKind::Start, off);
    clock.advance(1h);
    QTest::qWait(150);
    EXPECT_EQ(view->shownFrame(), (BootFrame{BootScreen::StartText, 0}));
    EXPECT_EQ(view->sequence().note(), BootNote::LogoSwitchedOff);
    // The note stands in yellow on the last row.
    const QImage shot = grab(*view);
    int yellow = 0;
    for (int y = 24 * 720 / 25; y < 720; ++y)
        for (int x = 0; x < 1280; ++x) yellow += (shot.pixel(x, y) | 0xFF000000) == 0xFFFFFF55;
    EXPECT_GT(yellow, 100);
    saveShot(shot, "boot-view-logo-off.png");

    // Bytes that are no logo count as no logo: the machine shows Windows' own, the view its
    // stand-in.
    logos[0] = std::vector<std::uint8_t>{'B', 'M', 1, 2, 3};
    const auto broken = open(BootKind::Start);
    EXPECT_EQ(broken->sequence().note(), BootNote::None);
    EXPECT_TRUE(broken->renderer().showsStandIn());
    clock.advance(2s);
    EXPECT_TRUE(waitFor(*broken, {BootScreen::StartLogo, 0}));
}

// Without LOGO.SYS (a Windows 95 as it installs itself) the machine shows the logo Windows
// carries itself: after the text screen the view shows a picture of ours standing for it,
// labelled so, whose band at the foot turns at the real pace and nothing else.
TEST_F(BootViewTest, WithoutAStartLogoAStandInForWindowsOwnShows) {
    logos[0].reset();
    for (const Language language : {Language::Japanese, Language::English}) {
        SCOPED_TRACE(language == Language::English ? "English" : "Japanese");
        const auto view = open(BootKind::Start, {}, language);
        EXPECT_TRUE(view->renderer().showsStandIn());
        EXPECT_EQ(view->sequence().note(), BootNote::None) << "the machine shows a logo";
        EXPECT_EQ(view->shownFrame(), (BootFrame{BootScreen::StartText, 0}));
        clock.advance(2s + 350ms);
        ASSERT_TRUE(waitFor(*view, {BootScreen::StartLogo, 3}));
        const QImage at3 = grab(*view);
        clock.advance(100ms);
        ASSERT_TRUE(waitFor(*view, {BootScreen::StartLogo, 4}));
        const QImage at4 = grab(*view);
        if (language == Language::English) saveShot(at3, "boot-view-stand-in-en.png");
        // The band: the foot of the picture changes with each step, the rest stays.
        const int bandTop = kPicture.top() + kPicture.height() * (400 - kStandInBandRows) / 400;
        int changedAbove = 0, changedBelow = 0, white = 0, blue = 0, pixels = 0;
        for (int y = kPicture.top(); y <= kPicture.bottom(); ++y)
            for (int x = kPicture.left(); x <= kPicture.right(); ++x) {
                const bool changed = at3.pixel(x, y) != at4.pixel(x, y);
                (y < bandTop - 2 ? changedAbove : changedBelow) += changed;
                const QRgb p = at3.pixel(x, y);
                if (y >= kPicture.height() / 3 && y < kPicture.height() * 5 / 9)
                    white += (p | 0xFF000000) == 0xFFFFFFFF;
                blue += qBlue(p) > qRed(p) + 20;
                ++pixels;
            }
        EXPECT_EQ(changedAbove, 0);
        EXPECT_GT(changedBelow, kPicture.width() * 10);
        EXPECT_GT(blue, pixels / 2) << "a sky";
        EXPECT_GT(white, 2000) << "the words across its middle";
        // The words say what it stands for and that it is ours, in the view's language.
        const QString title = standInTitle(language), label = standInLabel(language);
        EXPECT_TRUE(title.contains("Windows 95")) << title.toStdString();
        EXPECT_TRUE(label.contains("Tavirel")) << label.toStdString();
        EXPECT_EQ(language == Language::Japanese, title.contains(QString::fromUtf8("標準")));
    }
}

} // namespace
} // namespace tavirel::test
