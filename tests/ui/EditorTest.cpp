/*
 * Drives the main window's palette count, animation preview and logo-width switch through real
 * widgets, checking button states, labels and the bytes on disk. A test starts the window, through
 * startWith or step by step, then moves hsbPALET, presses buttons and compares the bitmap with
 * bytes read earlier. A press of cmdTEST does not return while the preview plays, so playback
 * tests go through playTest, which acts from a timer during the press. RaiseRecorder collects
 * image numbers in the order they come to the front, which is how frame sequences are checked.
 */
#include "files/FileServices.h"
#include "tests/ui/RaiseRecorder.h"
#include "tests/ui/UiFixture.h"
#include "tools/SampleLogos.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

namespace tavirel::test {
namespace {

class EditorTest : public UiTest {
protected:
    QScrollBar* bar() const { return find<QScrollBar>("hsbPALET"); }
    // childAt returns the topmost visible child at that point, so this is the image the user sees
    // in front.
    QWidget* frontImage() const { return find("imgBMP")->childAt(20, 20); }
    QWidget* image(int i) const { return find(("imgBMP_" + std::to_string(i)).c_str()); }
    bool enabled(const char* name) const { return find(name)->isEnabled(); }

    // Presses Test; once the preview has played `frames` frames (or for five seconds at the
    // most) runs `during` and presses Stop, so that Test returns.
    void playTest(const std::function<void()>& during, std::size_t frames = 12) {
        // A recorder of its own, so that only raises from this call count, whatever the caller's
        // recorder already holds.
        RaiseRecorder counter(find("imgBMP"));
        QTimer poll;
        QElapsedTimer clock;
        clock.start();
        poll.setInterval(2);
        // The handler fires from the event loop inside the press of cmdTEST, so it must be
        // connected and the timer started before the click.
        QObject::connect(&poll, &QTimer::timeout, window.get(), [&] {
            if (!window->previewPlaying() ||
                (counter.raised.size() < frames && clock.elapsed() < 5000))
                return;
            // Stopped before during runs: during may process events, and another tick would then
            // enter it a second time.
            poll.stop();
            during();
            // during may itself have ended the preview, by closing the window or pressing cmdBACK;
            // then there is nothing left to stop.
            if (window->previewPlaying() && find("cmdSTOP")->isEnabled()) click("cmdSTOP");
        });
        poll.start();
        click("cmdTEST");
        // If the preview never starts, the handler never stops the timer and this waits the full
        // 10 seconds. The result is dropped because the callers' own expectations report the
        // failure.
        static_cast<void>(
            QTest::qWaitFor([&] { return !poll.isActive() && !window->previewPlaying(); }, 10000));
    }
    fs::file_time_type frameTime(int f) const {
        // This overload throws when the file is missing, so call it only while the frame exists.
        return fs::last_write_time(world.program() / ("_Dmy" + std::to_string(f) + ".bmp"));
    }
};

TEST_F(EditorTest, ThePendingCountNeverTouchesTheFile) {
    startWith(640, 3);
    const auto before = TempSystem::readBytes(animated);
    EXPECT_EQ(bar()->value(), 3);
    EXPECT_EQ(text("lblCLRIMP_0"), "3");
    EXPECT_EQ(text("lblANIME"), "有");
    EXPECT_TRUE(find("picPALET")->isVisible());
    EXPECT_FALSE(enabled("cmdBACK"));
    const char* shown[] = {"2", "1", "0"};
    for (const char* expected : shown) {
        bar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
        EXPECT_EQ(text("lblCLRIMP_0"), expected);
        EXPECT_TRUE(enabled("cmdBACK"));
    }
    EXPECT_EQ(text("lblANIME"), "無");
    EXPECT_FALSE(find("picPALET")->isVisible());
    // childAt skips hidden widgets, so finding cmdWRITE at its own centre shows that picPALET no
    // longer lies over it.
    const QPoint setCentre = find("cmdWRITE")->geometry().center();
    EXPECT_EQ(window->childAt(setCentre), find("cmdWRITE")); // uncovered, and usable
    EXPECT_TRUE(enabled("cmdWRITE"));
    for (int i = 0; i < 3; ++i) bar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(text("lblCLRIMP_0"), "3");
    // Back at the saved count of 3 there is nothing to revert, so cmdBACK goes off again.
    EXPECT_FALSE(enabled("cmdBACK"));
    EXPECT_EQ(TempSystem::readBytes(animated), before);
}

TEST_F(EditorTest, SetWritesZeroAndRevertWritesTheSavedCount) {
    startWith(640, 3);
    auto expected = TempSystem::readBytes(animated);
    bar()->setValue(0);
    click("cmdWRITE");
    // The count is stored in four bytes, lowest first; 3 is 3, 0, 0, 0, so going to zero alters
    // byte 50 alone.
    expected[50] = 0;
    EXPECT_EQ(TempSystem::readBytes(animated), expected); // only bytes 50..53 change
    // Revert stays available after the write, because it compares with the count saved at
    // selection and not with the file's present one.
    EXPECT_TRUE(enabled("cmdBACK"));
    click("cmdBACK");
    EXPECT_EQ(countBytes(animated), (std::vector<std::uint8_t>{3, 0, 0, 0}));
    EXPECT_EQ(bar()->value(), 3);
    EXPECT_EQ(text("lblCLRIMP_0"), "3");
    EXPECT_EQ(text("lblANIME"), "有");
    EXPECT_TRUE(find("picPALET")->isVisible());
    EXPECT_FALSE(enabled("cmdBACK"));
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(EditorTest, TestWithTheCountUnchangedPlaysTheFramesInOrder) {
    startWith(640, 12);
    const auto before = TempSystem::readBytes(animated);
    // The frames already exist once the file is selected; the first one shown is number count - 1,
    // here 12 - 1 = 11.
    const auto built = frameTime(11);
    RaiseRecorder recorder(find("imgBMP"));
    playTest([&] {
        EXPECT_TRUE(window->previewPlaying());
        EXPECT_FALSE(enabled("cmdTEST"));
        EXPECT_TRUE(enabled("cmdSTOP"));
        EXPECT_FALSE(enabled("hsbPALET"));
        for (const char* list : {"drvPATH", "dirDRIVE", "lstFILE"})
            EXPECT_FALSE(enabled(list)) << list;
        for (int i = 11; i < 16; ++i) EXPECT_TRUE(image(i)->isVisible()) << i;
    });
    EXPECT_EQ(TempSystem::readBytes(animated), before);
    EXPECT_EQ(frameTime(11), built); // nothing was rebuilt
    // Guards front() and back() below as well as the length of the sequence.
    ASSERT_GE(recorder.raised.size(), 10u);
    // Frames 11..15 over and over (frame 11 was in front already when it began); the stop
    // phase then brings image 0 forward.
    EXPECT_EQ(recorder.raised.front(), 12);
    // k + 2 leaves out the last pair, whose second raise is image 0. In the formula 12 is followed
    // by 11 + 2 % 5 = 13, and 15 by 11 + 5 % 5 = 11.
    for (std::size_t k = 0; k + 2 < recorder.raised.size(); ++k)
        EXPECT_EQ(recorder.raised[k + 1], 11 + (recorder.raised[k] - 11 + 1) % 5) << k;
    EXPECT_EQ(recorder.raised.back(), 0);
    // Stop: the lists, Test and the scroll bar come back; only image 0 remains.
    for (const char* on : {"drvPATH", "dirDRIVE", "lstFILE", "cmdTEST", "hsbPALET"})
        EXPECT_TRUE(enabled(on)) << on;
    EXPECT_FALSE(enabled("cmdSTOP"));
    for (int i = 1; i < 16; ++i) EXPECT_FALSE(image(i)->isVisible()) << i;
    EXPECT_EQ(frontImage(), image(0));
    // A second Test shows the frames again and plays.
    RaiseRecorder again(find("imgBMP"));
    playTest([&] { EXPECT_TRUE(image(15)->isVisible()); });
    // Image 0 was in front this time, so frame 11 has to be raised first, unlike in the first run.
    EXPECT_EQ(again.raised.front(), 11);
}

TEST_F(EditorTest, TestWithAChangedCountWritesRebuildsAndPlaysTheNewRange) {
    startWith(640, 3);
    bar()->setValue(5);
    // Moving the bar has not touched the file, so these are still the old bytes, with 3 at offset
    // 50.
    auto expected = TempSystem::readBytes(animated);
    expected[50] = 5;
    RaiseRecorder recorder(find("imgBMP"));
    playTest([] {});
    EXPECT_EQ(TempSystem::readBytes(animated), expected);
    EXPECT_EQ(TempSystem::readBytes(world.program() / "_Dmy4.bmp")[50],
              5); // frames carry the new count
    // Eleven playback frames are compared below; the twelfth raise leaves room for the stop phase.
    ASSERT_GE(recorder.raised.size(), 12u);
    // Count 5 plays frames 4 to 15, twelve in all, so the first eleven raises are 4 to 14 without
    // wrapping round.
    for (int k = 0; k < 11; ++k) EXPECT_EQ(recorder.raised[static_cast<std::size_t>(k)], 4 + k);
    // Test writes the new count but keeps the saved one, so Revert can still go back to 3.
    EXPECT_EQ(window->state().SavedCount, 3);
}

TEST_F(EditorTest, ReadOnlyFileWithNoThenYes) {
    startWith(640, 3);
    TempSystem::setReadOnly(animated);
    const bool xattrs = TempSystem::setDosAttrib(animated, 0x27);
    const auto before = TempSystem::readBytes(animated);
    bar()->setValue(5);
    dialogs.answers = {false};
    // A plain click, because playTest would wait out its time limit when nothing plays.
    click("cmdTEST"); // returns at once: nothing plays
    EXPECT_EQ(dialogs.asked,
              std::vector<std::string>{"ﾊﾟﾚｯﾄ変更|読み取り専用になっています。解除しますか。"});
    EXPECT_EQ(TempSystem::readBytes(animated), before);
    EXPECT_TRUE(enabled("cmdTEST"));
    EXPECT_FALSE(enabled("cmdSTOP"));
    EXPECT_TRUE(enabled("hsbPALET"));
    EXPECT_TRUE(enabled("lstFILE")); // a Test that ends without playing gives the lists back

    // The frames on display are still those of count 3, so the next Test tries again.
    dialogs.answers = {true};
    RaiseRecorder recorder(find("imgBMP"));
    playTest([] {});
    EXPECT_EQ(dialogs.asked.size(), 2u);
    EXPECT_EQ(countBytes(animated), (std::vector<std::uint8_t>{5, 0, 0, 0}));
    const unsigned attributes = world.files().GetAttr("C:\\LOGOS\\anim.bmp");
    EXPECT_EQ(attributes & Attr::ReadOnly, 0u);
    // The ReadOnly bit must be clear in either case; the whole value is compared only if
    // setDosAttrib reported success.
    if (xattrs) {
        EXPECT_EQ(attributes, 0u);
    }
    ASSERT_FALSE(recorder.raised.empty());
    EXPECT_EQ(recorder.raised.front(), 4);
}

TEST_F(EditorTest, AnotherFailureIsShownOnceWithoutARetry) {
    startWith(640, 3);
    fs::remove(animated);
    // A changed count also enables cmdBACK, which is pressed further down.
    bar()->setValue(0);
    click("cmdWRITE");
    EXPECT_EQ(dialogs.shown, std::vector<std::string>{"Tavirel|エラーです。（ErrCode=53)"});
    EXPECT_TRUE(dialogs.asked.empty());
    click("cmdBACK");
    EXPECT_EQ(dialogs.shown.size(), 2u);
    EXPECT_FALSE(fs::exists(animated)); // nothing is created in its place
}

TEST_F(EditorTest, ClosingDuringThePreviewEndsAtOnce) {
    startWith(640, 12);
    RaiseRecorder recorder(find("imgBMP"));
    std::size_t raisedAtClose = 0;
    playTest([&] {
        // Taken just before close, so even the raise of image 0 that ends a normal stop would show
        // up as one too many.
        raisedAtClose = recorder.raised.size();
        window->close();
    });
    EXPECT_TRUE(window->programEnded());
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(window->previewPlaying());
    EXPECT_EQ(recorder.raised.size(), raisedAtClose); // not one frame more
    EXPECT_FALSE(fs::exists(world.program() / "_Dmy11.bmp"));
}

TEST_F(EditorTest, RevertDuringThePreviewStopsItFirst) {
    startWith(640, 3);
    bar()->setValue(5);
    playTest([&] {
        // Test has already written 5 by now, so this press must both end the playback and put 3
        // back in the file.
        click("cmdBACK");
        EXPECT_FALSE(enabled("cmdSTOP"));
        EXPECT_TRUE(enabled("cmdTEST"));
    });
    EXPECT_FALSE(window->previewPlaying());
    EXPECT_EQ(countBytes(animated), (std::vector<std::uint8_t>{3, 0, 0, 0}));
    EXPECT_TRUE(enabled("lstFILE"));
}

TEST_F(EditorTest, TheFormatSwitchBothWays) {
    struct Case {
        std::int32_t installed;
        int otherMaximum;
        std::int16_t otherWidth;
    };
    for (const Case k : {Case{320, 16, 640}, Case{640, 256, 320}}) {
        SCOPED_TRACE(k.installed);
        // The two widths add up to 960, so 960 - 320 = 640 and 960 - 640 = 320.
        const std::int32_t other = 960 - k.installed;
        world.bitmap(c / "LOGOS" / "mine.bmp", logoBitmap(k.installed, 0));
        world.bitmap(c / "LOGOS" / "theirs.bmp", logoBitmap(other, 0));
        installLogos(k.installed);
        settings("C:\\LOGOS\\");
        start();
        // Read from the window as the reference for the second switch, which must restore it.
        const int installedMaximum = bar()->maximum();
        select("mine.bmp");
        click("cmdURA");
        EXPECT_EQ(window->state().LogoWidth, k.otherWidth);
        EXPECT_EQ(bar()->maximum(), k.otherMaximum);
        EXPECT_EQ(files()->palette().color(QPalette::Base), QColor(255, 255, 192));
        for (const char* slot : {"cmdSET_0", "cmdSET_1", "cmdSET_2"}) EXPECT_FALSE(enabled(slot));
        // Each width lists only its own bitmaps, which is why one file of each was made.
        EXPECT_EQ(listed(), std::vector<std::string>{"theirs.bmp"});
        EXPECT_EQ(window->state().SelectedFile, "");
        EXPECT_FALSE(enabled("hsbPALET"));
        EXPECT_FALSE(enabled("cmdBACK"));
        EXPECT_FALSE(find("cmdWRITE")->isVisible());
        EXPECT_FALSE(shows("imgBMP_0"));
        click("cmdURA");
        EXPECT_EQ(window->state().LogoWidth, k.installed);
        EXPECT_EQ(bar()->maximum(), installedMaximum);
        EXPECT_EQ(files()->palette().color(QPalette::Base), QColor(Qt::white));
        for (const char* slot : {"cmdSET_0", "cmdSET_1", "cmdSET_2"}) EXPECT_TRUE(enabled(slot));
        EXPECT_EQ(listed(), std::vector<std::string>{"mine.bmp"});
        click("cmdSET_0"); // nothing selected after a switch: the slot empties
        EXPECT_EQ(assigned(0), "");
        // Destroys this pass's window before the next pass installs logos of the other width.
        window.reset();
    }
}

TEST_F(EditorTest, ASwitchCutsAHighCountBackAndADetectedWidthOf800Alternates) {
    startWith(320, 200);
    click("cmdURA");
    EXPECT_EQ(bar()->maximum(), 16);
    // The bar held 200, above the new maximum, so it is cut to 16.
    EXPECT_EQ(bar()->value(), 16);
    EXPECT_EQ(text("lblCLRIMP_0"), "16");
    EXPECT_FALSE(find("picPALET")->isVisible());
    window.reset();

    installLogos(800);
    start();
    EXPECT_EQ(bar()->maximum(), 16);
    click("cmdURA");
    // The same sum applies to an unusual width: 960 - 800 = 160, and the next switch returns to
    // 800.
    EXPECT_EQ(window->state().LogoWidth, 160);
    EXPECT_EQ(bar()->maximum(), 256);
    click("cmdURA");
    EXPECT_EQ(window->state().LogoWidth, 800);
    EXPECT_EQ(bar()->maximum(), 16);
    EXPECT_EQ(files()->palette().color(QPalette::Base), QColor(Qt::white));
}

} // namespace
} // namespace tavirel::test

namespace tavirel::test {
namespace {

TEST_F(EditorTest, ScreenshotDuringPlayback) {
    installLogos(320);
    for (const SampleFile& sample : sampleSystem())
        if (sample.path == "LOGOS/sunrise.bmp")
            world.bitmap(c / "LOGOS" / "sunrise.bmp", sample.picture);
    settings("C:\\LOGOS\\");
    start();
    select("sunrise.bmp");
    const QString path = QStringLiteral(TAVIREL_SCREENSHOT_DIR) + "/frmMAIN-playing.png";
    // The picture has to be grabbed inside the callback, while the press of cmdTEST is still
    // running; 30 raises let the animation get well under way first.
    playTest([&] { EXPECT_TRUE(window->grab().save(path)); }, 30);
    EXPECT_TRUE(QFile::exists(path));
}

} // namespace
} // namespace tavirel::test
