// The preview's phases as the user meets them: keys and clicks while the frames are built and
// while they play, on the real window.
#include "tests/ui/RaiseRecorder.h"
#include "tests/ui/UiFixture.h"
#include "ui/frmABOUTS.h"

#include <QTimer>

namespace tavirel::test {
namespace {

class PreviewStateTest : public UiTest {
protected:
    // A 640 logo with count 3, listed but not selected yet.
    void listAnimated() {
        installLogos(640);
        world.bitmap(animated, logoBitmap(640, 3));
        settings("C:\\LOGOS\\");
        start();
        activate();
    }
    // Runs `step` inside the frame build that the next selection or Test starts: the build
    // lets pending events run once, before it writes its frames.
    void duringBuild(std::function<void()> step) {
        QTimer::singleShot(0, window.get(), [this, step] {
            ASSERT_EQ(window->state().phase, PreviewPhase::Building);
            step();
        });
    }
    bool frameOnDisk(int f) const {
        return fs::exists(world.program() / ("_Dmy" + std::to_string(f) + ".bmp"));
    }
    // Test by the mouse, and the preview playing.
    void playing() {
        click("cmdTEST");
        ASSERT_TRUE(window->previewPlaying());
    }
    // Lets the window run for a while: a preview that plays goes on from its timer meanwhile.
    static void letRun() { QTest::qWait(50); }
    // Whether frames keep coming after `seen` of them.
    static bool goesOn(const RaiseRecorder& counter, std::size_t seen) {
        return QTest::qWaitFor([&] { return counter.raised.size() > seen + 3; }, 5000);
    }
};

TEST_F(PreviewStateTest, TestReturnsAndThePreviewPlaysOnFromTheTimerUntilStop) {
    startWith(640, 12);
    EXPECT_EQ(window->state().phase, PreviewPhase::Idle);
    RaiseRecorder counter(find("imgBMP"));
    playing();
    EXPECT_EQ(window->state().phase, PreviewPhase::Playing);
    const std::size_t atStart = counter.raised.size();
    EXPECT_TRUE(goesOn(counter, atStart)); // frames keep coming while the window runs
    click("cmdSTOP");
    waitWhilePlaying();
    EXPECT_EQ(window->state().phase, PreviewPhase::Idle);
    const std::size_t stopped = counter.raised.size();
    letRun();
    EXPECT_EQ(counter.raised.size(), stopped); // not one frame after the stop phase
    EXPECT_TRUE(find("lstFILE")->isEnabled());
}

// What the user does while the frames of a selection are built waits until they are, and
// then happens as asked.
TEST_F(PreviewStateTest, AClickOnASlotDuringABuildAssignsTheFileOnceItIsBuilt) {
    listAnimated();
    std::string assignedDuring = "unset";
    duringBuild([&] {
        click("cmdSET_1");
        assignedDuring = assigned(1);
    });
    select("anim.bmp");
    EXPECT_EQ(assignedDuring, "");
    EXPECT_EQ(assigned(1), "C:\\LOGOS\\anim.bmp");
    EXPECT_TRUE(shows("imgCRT_1"));
    for (int f = 2; f < 16; ++f) EXPECT_TRUE(frameOnDisk(f)) << f;
}

TEST_F(PreviewStateTest, TheCountsKeysDuringABuildTakeEffectOnceItIsBuilt) {
    listAnimated();
    std::string shownDuring;
    duringBuild([&] {
        find("hsbPALET")->setFocus();
        press(Qt::Key_Left);
        shownDuring = text("lblCLRIMP_0");
    });
    select("anim.bmp");
    EXPECT_EQ(shownDuring, "3");
    EXPECT_EQ(text("lblCLRIMP_0"), "2");
    EXPECT_EQ(window->state().pendingCount, 2);
    EXPECT_TRUE(find("cmdBACK")->isEnabled());
    EXPECT_EQ(countBytes(animated), (std::vector<std::uint8_t>{3, 0, 0, 0})); // pending only
}

TEST_F(PreviewStateTest, TheFormatSwitchDuringABuildWaitsForTheWholeBuild) {
    listAnimated();
    std::int16_t widthDuring = 0;
    duringBuild([&] {
        click("cmdURA");
        widthDuring = window->state().LogoWidth;
    });
    select("anim.bmp");
    EXPECT_EQ(widthDuring, 640);
    EXPECT_TRUE(dialogs.shown.empty()); // the build had its file to the end
    for (int f = 2; f < 16; ++f) EXPECT_TRUE(frameOnDisk(f)) << f;
    EXPECT_EQ(window->state().LogoWidth, 320);
    EXPECT_EQ(window->state().SelectedFile, "");
    EXPECT_FALSE(find("hsbPALET")->isEnabled());
}

// Leaving during a build: the program ends once the build is over, and the frames it wrote
// are removed with the others; none is written after the end.
TEST_F(PreviewStateTest, EscEnterOrTheCloseBoxDuringABuildEndTheProgramAfterIt) {
    struct Case {
        const char* what;
        std::function<void()> leave;
        const char* message; // what apply says, or nothing
    };
    const Case cases[] = {
        {"Esc", [this] { press(Qt::Key_Escape); }, nullptr},
        {"Enter", [this] { press(Qt::Key_Return); }, "LOGO変更|設定が完了しました。"},
        {"close box", [this] { window->close(); }, nullptr},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        listAnimated();
        files()->setFocus(); // the list does not take Enter: apply
        bool endedDuring = true;
        duringBuild([&] {
            k.leave();
            endedDuring = window->programEnded();
        });
        select("anim.bmp");
        EXPECT_FALSE(endedDuring);
        EXPECT_TRUE(window->programEnded());
        EXPECT_FALSE(window->isVisible());
        for (int f = 0; f < 16; ++f) EXPECT_FALSE(frameOnDisk(f)) << f;
        if (k.message)
            EXPECT_EQ(dialogs.shown, std::vector<std::string>{k.message});
        else
            EXPECT_TRUE(dialogs.shown.empty());
        window.reset();
        dialogs.shown.clear();
    }
}

// Test builds the frames for a changed count; Stop cannot be reached meanwhile, and what the
// user pressed plays out after the build.
TEST_F(PreviewStateTest, EscDuringTheBuildOfTestEndsTheProgramBeforeAnyFramePlays) {
    startWith(640, 3);
    find<QScrollBar>("hsbPALET")->setValue(5);
    RaiseRecorder counter(find("imgBMP"));
    duringBuild([&] {
        EXPECT_FALSE(find("picPALET")->isEnabled());
        press(Qt::Key_Escape);
    });
    click("cmdTEST");
    EXPECT_TRUE(window->programEnded());
    EXPECT_FALSE(window->previewPlaying());
    EXPECT_EQ(countBytes(animated), (std::vector<std::uint8_t>{5, 0, 0, 0}));
    for (int f = 0; f < 16; ++f) EXPECT_FALSE(frameOnDisk(f)) << f;
    const std::size_t atEnd = counter.raised.size();
    letRun();
    EXPECT_EQ(counter.raised.size(), atEnd);
}

// While the preview plays, a slot's ">>" assigns at once and the preview goes on.
TEST_F(PreviewStateTest, ASlotAssignsWhileThePreviewGoesOn) {
    startWith(640, 12);
    RaiseRecorder counter(find("imgBMP"));
    playing();
    click("cmdSET_2");
    EXPECT_EQ(assigned(2), "C:\\LOGOS\\anim.bmp");
    EXPECT_TRUE(goesOn(counter, counter.raised.size()));
    EXPECT_TRUE(window->previewPlaying());
    click("cmdSTOP");
    waitWhilePlaying();
    EXPECT_FALSE(window->previewPlaying());
}

// The format switch and ".." change what plays: they stop the preview first, as Stop does.
TEST_F(PreviewStateTest, TheFormatSwitchAndRevertStopThePreviewFirst) {
    struct Case {
        const char* button;
        std::int16_t width; // browsed after it
        std::uint8_t count; // in the file after it
        bool selectedAfter; // whether a file stays selected
    };
    for (const Case k : {Case{"cmdURA", 320, 5, false}, Case{"cmdBACK", 640, 3, true}}) {
        SCOPED_TRACE(k.button);
        startWith(640, 3);
        find<QScrollBar>("hsbPALET")->setValue(5);
        playing(); // writes 5 and plays its frames
        letRun();
        click(k.button);
        waitWhilePlaying();
        EXPECT_FALSE(window->previewPlaying());
        EXPECT_FALSE(find("cmdSTOP")->isEnabled());
        EXPECT_TRUE(find("cmdTEST")->isEnabled());
        for (const char* list : {"drvPATH", "dirDRIVE", "lstFILE"})
            EXPECT_TRUE(find(list)->isEnabled()) << list;
        EXPECT_EQ(window->state().LogoWidth, k.width);
        EXPECT_EQ(countBytes(animated), (std::vector<std::uint8_t>{k.count, 0, 0, 0}));
        EXPECT_EQ(window->state().SelectedFile.empty(), !k.selectedAfter);
        EXPECT_TRUE(dialogs.shown.empty());
        window.reset();
    }
}

TEST_F(PreviewStateTest, EscDuringThePreviewEndsTheProgramWithoutAnotherFrame) {
    startWith(640, 12);
    RaiseRecorder counter(find("imgBMP"));
    playing();
    letRun();
    press(Qt::Key_Escape);
    EXPECT_TRUE(window->programEnded());
    EXPECT_FALSE(window->previewPlaying());
    const std::size_t atEnd = counter.raised.size();
    letRun();
    EXPECT_EQ(counter.raised.size(), atEnd);
    EXPECT_FALSE(frameOnDisk(11));
}

// The about box is modal: the preview holds its frame while it is up, and goes on after.
TEST_F(PreviewStateTest, TheAboutBoxHoldsThePreviewStill) {
    startWith(640, 12);
    RaiseRecorder counter(find("imgBMP"));
    playing();
    letRun();
    std::size_t whenOpened = 0, beforeClosing = 0;
    QTimer::singleShot(0, [&] {
        auto* about = qobject_cast<frmABOUTS*>(QApplication::activeModalWidget());
        ASSERT_NE(about, nullptr);
        whenOpened = counter.raised.size();
        QTest::qWait(50);
        beforeClosing = counter.raised.size();
        QTest::mouseClick(about->okButton(), Qt::LeftButton);
    });
    click("cmdABOUTS");
    EXPECT_EQ(beforeClosing, whenOpened);
    EXPECT_GT(whenOpened, 0u);
    EXPECT_TRUE(goesOn(counter, beforeClosing));
    EXPECT_TRUE(window->previewPlaying());
    click("cmdSTOP");
    waitWhilePlaying();
}

} // namespace
} // namespace tavirel::test
