// What a user runs into at the keyboard and the mouse: keys during the preview, focus in the
// file list, the count's scroll bar keys, a refused file, an empty image in front, the
// progress bar, the read-only question, a folder that vanished, the lists' labels and order,
// and failures nobody planned for.
#include "files/FileError.h"
#include "tests/support/ForwardingFiles.h"
#include "tests/ui/UiFixture.h"
#include "ui/DirectoryList.h"

#include <QComboBox>
#include <QProgressBar>
#include <QTimer>
#include <new>
#include <stdexcept>

namespace tavirel::test {
namespace {

class UserFaultsTest : public UiTest {
protected:
    QScrollBar* bar() const { return find<QScrollBar>("hsbPALET"); }
    // Runs `step` from the event loop once the preview plays; the step must end it.
    void onceWhilePlaying(const std::function<void()>& step) {
        auto* poll = new QTimer(window.get());
        poll->setInterval(5);
        QObject::connect(poll, &QTimer::timeout, window.get(), [this, poll, step] {
            if (!window->previewPlaying()) return;
            poll->stop();
            poll->deleteLater();
            step();
            if (find("cmdSTOP")->isEnabled()) {
                ADD_FAILURE() << "the preview went on";
                find<QPushButton>("cmdSTOP")->click();
            }
        });
        poll->start();
    }
};

TEST_F(UserFaultsTest, NoKeyDuringOrAfterThePreviewWritesTheCount) {
    startWith(640, 12);
    activate();
    const auto before = TempSystem::readBytes(animated);
    EXPECT_FALSE(find("cmdWRITE")->isVisible()); // covered by the Test panel, and out of reach
    // Test by the mouse; Stop takes the key focus, so Enter stops the preview.
    onceWhilePlaying([&] {
        EXPECT_EQ(focused(), find("cmdSTOP"));
        press(Qt::Key_Return);
    });
    QTest::mouseClick(find<QPushButton>("cmdTEST"), Qt::LeftButton);
    waitWhilePlaying();
    EXPECT_FALSE(window->previewPlaying());
    EXPECT_EQ(focused(), find("cmdTEST"));
    // After Stop, Space and Enter press Test again and stop it again.
    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return}) {
        onceWhilePlaying([&] { press(key); });
        press(key);
        waitWhilePlaying();
        EXPECT_FALSE(window->previewPlaying()) << key;
        EXPECT_EQ(focused(), find("cmdTEST")) << key;
    }
    // Tab goes round the whole window without ever reaching the covered Set.
    for (int i = 0; i < 20; ++i) {
        press(Qt::Key_Tab);
        EXPECT_NE(focused(), find("cmdWRITE"));
    }
    EXPECT_EQ(TempSystem::readBytes(animated), before);
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(UserFaultsTest, TabbingIntoTheFileListChoosesNothing) {
    installLogos(640);
    world.bitmap(c / "LOGOS" / "anim.bmp", logoBitmap(640, 12));
    world.bitmap(c / "LOGOS" / "still.bmp", logoBitmap(640, 0));
    settings("C:\\LOGOS\\");
    start();
    activate();
    ASSERT_EQ(focused(), find("cmdSET_0"));
    for (int i = 0; i < 5; ++i) press(Qt::Key_Tab);
    ASSERT_EQ(focused(), files());
    EXPECT_EQ(window->state().SelectedFile, "");
    EXPECT_TRUE(files()->selectedItems().isEmpty());
    EXPECT_FALSE(find("cmdWRITE")->isEnabled());
    EXPECT_FALSE(fs::exists(world.program() / "_Dmy0.bmp"));
    // Back to the first ">>": it assigns nothing, since nothing was chosen.
    for (int i = 0; i < 5; ++i) press(Qt::Key_Tab, Qt::ShiftModifier);
    ASSERT_EQ(focused(), find("cmdSET_0"));
    press(Qt::Key_Space);
    EXPECT_EQ(assigned(0), "");
    // In the list, the first Down selects the first entry, and shows it selected.
    for (int i = 0; i < 5; ++i) press(Qt::Key_Tab);
    press(Qt::Key_Down);
    ASSERT_EQ(files()->selectedItems().size(), 1);
    EXPECT_EQ(files()->selectedItems().front(), files()->item(0));
    EXPECT_EQ(window->state().SelectedFile, "C:\\LOGOS\\" + files()->item(0)->text().toStdString());
}

TEST_F(UserFaultsTest, TheCountsKeysMoveAsOnAWindowsScrollBar) {
    startWith(640, 3);
    activate();
    bar()->setFocus();
    struct Step {
        Qt::Key key;
        int value;
    };
    // clang-format off
    const Step steps[] = {
        {Qt::Key_Right, 4}, {Qt::Key_Right, 5}, {Qt::Key_Left, 4}, {Qt::Key_Up, 3},
        {Qt::Key_Down, 4},  {Qt::Key_PageDown, 5}, {Qt::Key_PageUp, 4},
        {Qt::Key_End, 16},  {Qt::Key_Right, 16}, {Qt::Key_Home, 0}, {Qt::Key_Left, 0},
    };
    // clang-format on
    for (const Step& step : steps) {
        press(step.key);
        EXPECT_EQ(bar()->value(), step.value) << step.key;
        EXPECT_EQ(text("lblCLRIMP_0"), std::to_string(step.value)) << step.key;
    }
}

TEST_F(UserFaultsTest, ARefusedFileClearsTheAnimationRow) {
    installLogos(640);
    world.bitmap(c / "LOGOS" / "anim.bmp", logoBitmap(640, 5));
    world.bitmap(c / "LOGOS" / "toomany.bmp", logoBitmap(640, 20));
    settings("C:\\LOGOS\\");
    start();
    select("anim.bmp");
    ASSERT_EQ(text("lblANIME"), "有");
    ASSERT_EQ(text("lblCLRIMP_0"), "5");
    select("toomany.bmp");
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(text("lblANIME"), "無");
    EXPECT_EQ(text("lblCLRIMP_0"), "");
    EXPECT_EQ(bar()->value(), 0);
    EXPECT_FALSE(bar()->isEnabled());
    EXPECT_FALSE(find("picPALET")->isVisible());
    EXPECT_FALSE(find("cmdWRITE")->isVisible());
    EXPECT_FALSE(find("cmdBACK")->isEnabled());
}

TEST_F(UserFaultsTest, AnEmptyImageInFrontShowsTheFrameBehindIt) {
    startWith(640, 1); // frames 0 to 15, image 0 in front holding frame 0
    click("cmdURA");   // takes image 0's picture away
    ASSERT_FALSE(shows("imgBMP_0"));
    // The highest image that is shown and holds a picture: the last such child of the stack.
    const ImageControl* behind = nullptr;
    const auto stacked = find("imgBMP")->children();
    for (auto it = stacked.rbegin(); it != stacked.rend() && !behind; ++it) {
        const auto* image = qobject_cast<const ImageControl*>(*it);
        if (image && image->isVisible() && image->hasPicture()) behind = image;
    }
    ASSERT_NE(behind, nullptr);
    const QImage seen = find("imgBMP")->grab().toImage();
    const QImage expected = behind->picture().toImage();
    for (const QPoint at : {QPoint(40, 40), QPoint(100, 70), QPoint(150, 110)})
        EXPECT_EQ(seen.pixel(at), expected.pixel(at - QPoint(1, 1))) << at.x() << "," << at.y();
}

TEST_F(UserFaultsTest, TheProgressBarStaysABarWithItsMaximumInHalfSteps) {
    struct Case {
        std::int32_t count; // of the animated when it is selected
        int pending;        // the count set before Test; 0: select only
        int maximum;        // the bar's, in half steps
    };
    for (const Case k : {Case{12, 0, 24}, Case{0, 3, 1}}) {
        SCOPED_TRACE(k.count);
        installLogos(640);
        world.bitmap(animated, logoBitmap(640, k.count));
        settings("C:\\LOGOS\\");
        start();
        int maximumSeen = -1;
        bool shownSeen = false;
        // The build processes events once, before its copies: the bar is up by then.
        const auto watch = [&] {
            QTimer::singleShot(0, window.get(), [&] {
                maximumSeen = find<QProgressBar>("pbrPALCHG")->maximum();
                shownSeen = find("pbrPALCHG")->isVisible();
            });
        };
        if (k.pending == 0) {
            watch();
            select("anim.bmp");
        } else {
            select("anim.bmp");
            bar()->setValue(k.pending);
            watch();
            onceWhilePlaying([&] { click("cmdSTOP"); });
            click("cmdTEST");
            waitWhilePlaying();
        }
        EXPECT_EQ(maximumSeen, k.maximum);
        EXPECT_TRUE(shownSeen);
        // The last frame's value lies above the maximum: the bar is held full.
        const auto* progress = find<QProgressBar>("pbrPALCHG");
        EXPECT_EQ(progress->value(), progress->maximum());
        EXPECT_FALSE(progress->isVisible());
        window.reset();
    }
}

TEST_F(UserFaultsTest, SetAndRevertOnAReadOnlyFileAsk) {
    struct Case {
        const char* button;
        int pending;          // the count shown before the click
        std::uint8_t written; // bytes 50 after Yes
    };
    for (const Case k : {Case{"cmdWRITE", 0, 0}, Case{"cmdBACK", 7, 3}}) {
        SCOPED_TRACE(k.button);
        startWith(640, 3);
        bar()->setValue(k.pending);
        TempSystem::setReadOnly(animated);
        const auto before = TempSystem::readBytes(animated);
        dialogs.answers = {false};
        click(k.button);
        EXPECT_EQ(dialogs.asked,
                  std::vector<std::string>{"ﾊﾟﾚｯﾄ変更|読み取り専用になっています。解除しますか。"});
        EXPECT_EQ(TempSystem::readBytes(animated), before);
        if (std::string(k.button) == "cmdBACK") bar()->setValue(k.pending);
        dialogs.answers = {true};
        click(k.button);
        EXPECT_EQ(dialogs.asked.size(), 2u);
        EXPECT_EQ(countBytes(animated), (std::vector<std::uint8_t>{k.written, 0, 0, 0}));
        EXPECT_TRUE(dialogs.shown.empty());
        window.reset();
        dialogs.asked.clear();
        fs::remove(animated);
    }
}

TEST_F(UserFaultsTest, AFolderThatVanishedIsReportedAndTheListStays) {
    fs::create_directories(c / "LOGOS" / "Gone");
    settings("C:\\LOGOS\\");
    start();
    auto* dirs = find<DirectoryList>("dirDRIVE");
    ASSERT_EQ(dirs->count(), 3);
    fs::remove(c / "LOGOS" / "Gone");
    dirs->setCurrentRow(2);
    QTest::keyClick(dirs, Qt::Key_Return);
    EXPECT_EQ(dialogs.shown, std::vector<std::string>{"Tavirel|エラーです。（ErrCode=53)"});
    EXPECT_EQ(dirs->path(), "C:\\LOGOS");
    EXPECT_EQ(window->state().CurrentDir, "C:\\LOGOS\\");
}

TEST_F(UserFaultsTest, TheDirectoryListSortsSubdirectoriesIgnoringCase) {
    for (const char* name : {"b", "C", "a", "B2"}) fs::create_directories(c / "LOGOS" / name);
    settings("C:\\LOGOS\\");
    start();
    auto* dirs = find<DirectoryList>("dirDRIVE");
    QStringList shown;
    for (int i = 0; i < dirs->count(); ++i) shown << dirs->item(i)->text().trimmed();
    EXPECT_EQ(shown, (QStringList{"c:\\", "LOGOS", "a", "b", "B2", "C"}));
}

// A host folder has no volume label: its drive shows the letter alone, as Windows 95 shows a
// drive without a label, and its folder on hover.
TEST_F(UserFaultsTest, TheDriveListShowsLabelsOnlyAndTheWholePathOnHover) {
    world.danglingDrive('D');
    start();
    auto* drives = find<QComboBox>("drvPATH");
    ASSERT_EQ(drives->count(), 3);
    EXPECT_EQ(drives->itemText(0), "c:");
    EXPECT_EQ(drives->itemData(0, Qt::ToolTipRole).toString().toStdString(), c.string());
    EXPECT_EQ(drives->itemText(1), "d: (準備ができていません)");
    EXPECT_EQ(drives->itemText(2), "z:");
    drives->setCurrentIndex(0);
    EXPECT_EQ(drives->toolTip().toStdString(), c.string());
}

// File services that fail in ways nobody planned for, at the next directory search.
class FailingFiles final : public ForwardingFiles {
public:
    explicit FailingFiles(FileServices& real) : ForwardingFiles(real) {}
    std::function<void()> onDir;

    std::vector<std::string> dir(const DosPath& pattern) override {
        if (onDir) std::exchange(onDir, nullptr)();
        return ForwardingFiles::dir(pattern);
    }
    // A listing searches through dir, as a store does by default.
    std::vector<FileHead> heads(const DosPath& folder, const std::string& pattern,
                                std::size_t headBytes, const std::string& skipPrefix,
                                const HeadFilter& wanted) override {
        return FileStore::heads(folder, pattern, headBytes, skipPrefix, wanted);
    }
};

TEST_F(UserFaultsTest, AnUnexpectedFailureInAHandlerIsShownAndTheProgramGoesOn) {
    world.bitmap(c / "LOGOS" / "a.bmp", logoBitmap(640));
    fs::create_directories(c / "LOGOS" / "Sub");
    settings("C:\\LOGOS\\");
    FailingFiles files(world.files());
    session = std::make_unique<Session>(files, decodedWidth(files));
    window = std::make_unique<frmMAIN>(*session, dialogs);
    window->Form_Load();
    window->show();
    auto* dirs = find<DirectoryList>("dirDRIVE");
    struct Case {
        std::function<void()> failure;
        const char* shown;
    };
    const Case cases[] = {
        {[] { throw std::bad_alloc(); }, "Tavirel|エラーです。（ErrCode=7)"},
        {[] { throw std::runtime_error("unplanned"); }, "Tavirel|エラーです。（ErrCode=51)"},
    };
    for (const Case& k : cases) {
        dialogs.shown.clear();
        files.onDir = k.failure;
        dirs->setCurrentRow(2); // Sub
        QTest::keyClick(dirs, Qt::Key_Return);
        EXPECT_EQ(dialogs.shown, std::vector<std::string>{k.shown});
        EXPECT_TRUE(window->isVisible());
        // The window still works: back up one level, and the listing is there again.
        dirs->setCurrentRow(1);
        QTest::keyClick(dirs, Qt::Key_Return);
        EXPECT_EQ(listed(), std::vector<std::string>{"a.bmp"});
    }
}

} // namespace
} // namespace tavirel::test
