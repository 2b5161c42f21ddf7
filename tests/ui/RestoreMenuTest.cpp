// 「元に戻す」 from the right-click menu of each screen slot, on the real window.
#include "tests/ui/ModalHelper.h"
#include "tests/ui/UiFixture.h"

namespace tavirel::test {
namespace {

class RestoreMenuTest : public UiTest {
protected:
    fs::path windows = c / "WINDOWS";
    void SetUp() override {
        installLogos(320);
        fs::create_directories(c / "LOGOS");
        settings("C:\\LOGOS\\");
    }
    // The handler is registered before the menu is opened, so it is in place to pick the entry
    // when the menu appears.
    void choose(QWidget* w, const char* entry) {
        ModalHelper modal;
        modal.onMenu([&](QMenu* menu) { clickAction(menu, entry); });
        contextMenu(w);
        EXPECT_TRUE(modal.waitDone());
    }
    using Entries = std::vector<std::pair<std::string, bool>>;
};

TEST_F(RestoreMenuTest, TheWaitScreenComesBackFromItsCopyAndTheShutdownScreenHasNone) {
    // The marked copy stands in for an original that differs from the installed 320 logo, so equal
    // bytes later prove that LOGOW.SYS was rewritten from it.
    const auto original = TempSystem::readBytes(world.bitmap(windows / "logow.bmp", marked(0x10)));
    start();
    EXPECT_EQ(entriesOf(find("imgCRT_2")),
              (Entries{{"元に戻す", false}, {"起動画面を再現", true}}));
    EXPECT_EQ(entriesOf(find("Label1_2")),
              (Entries{{"元に戻す", false}, {"起動画面を再現", true}}));
    EXPECT_EQ(entriesOf(find("Label1_1")), (Entries{{"元に戻す", true}, {"起動画面を再現", true}}));
    // Slot 1 is empty before the restore, so the picture found afterwards comes from it.
    ASSERT_FALSE(shows("imgCRT_1"));
    choose(find("imgCRT_1"), "元に戻す");
    EXPECT_EQ(TempSystem::readBytes(windows / "LOGOW.SYS"), original);
    EXPECT_TRUE(shows("imgCRT_1"));
    EXPECT_EQ(dialogs.shown,
              std::vector<std::string>{"LOGO変更|「しばらくお待ち下さい」を元に戻しました。"});
    // The settings name the copy as the source, not LOGOW.SYS.
    EXPECT_NE(TempSystem::readText(world.program() / "Tavirel.ini")
                  .find("WaitBmpFile = C:\\WINDOWS\\logow.bmp\r\n"),
              std::string::npos);
}

// The start screen always offers Windows's own logo beside its original; the logo removed for
// it is kept where no copy was, so that 「元に戻す」 brings it back.
TEST_F(RestoreMenuTest, TheStartScreenGoesBackToTheFirstCopyOrToWindowsOwnLogo) {
    const auto first = TempSystem::readBytes(c / "LOGO.SYS");
    start(); // keeps logo.bmp
    // Replaces the logo after its copy was kept; without this, the restore would have nothing to
    // change.
    world.bitmap(c / "LOGO.SYS", marked(0xEE));
    EXPECT_EQ(
        entriesOf(find("Label1_0")),
        (Entries{{"元に戻す", true}, {"Windows の標準に戻す", true}, {"起動画面を再現", true}}));
    choose(find("Label1_0"), "元に戻す");
    EXPECT_EQ(TempSystem::readBytes(c / "LOGO.SYS"), first);

    // Without the copy: Windows's own start screen, after asking.
    fs::remove(c / "logo.bmp");
    EXPECT_EQ(
        entriesOf(find("imgCRT_0")),
        (Entries{{"元に戻す", false}, {"Windows の標準に戻す", true}, {"起動画面を再現", true}}));
    // Answering No leaves the file in place. The refused question is still recorded, which is why
    // two are counted below and the second is examined.
    dialogs.answers = {false};
    choose(find("imgCRT_0"), "Windows の標準に戻す");
    EXPECT_TRUE(fs::exists(c / "LOGO.SYS"));
    dialogs.answers = {true};
    choose(find("imgCRT_0"), "Windows の標準に戻す");
    EXPECT_FALSE(fs::exists(c / "LOGO.SYS"));
    EXPECT_FALSE(shows("imgCRT_0"));
    ASSERT_EQ(dialogs.asked.size(), 2u);
    EXPECT_NE(dialogs.asked[1].find("C:\\logo.sys を削除して"), std::string::npos);
    // LOGO.SYS held the first logo again after the earlier restore, so the copy made on removal
    // equals it.
    EXPECT_EQ(TempSystem::readBytes(c / "logo.bmp"), first);
    EXPECT_EQ(
        entriesOf(find("imgCRT_0")),
        (Entries{{"元に戻す", true}, {"Windows の標準に戻す", false}, {"起動画面を再現", true}}));
    choose(find("imgCRT_0"), "元に戻す");
    EXPECT_EQ(world.readThrough("C:\\logo.sys"), TempSystem::readText(c / "logo.bmp"));
}

// Windows 95 as installed, without a start logo: after an apply and a new start, 「元に戻す」
// takes the start logo away again, without a question, since that is what was there.
TEST_F(RestoreMenuTest, AStartScreenThatHadNoLogoGoesBackToNone) {
    fs::remove(c / "LOGO.SYS");
    world.bitmap(c / "LOGOS" / "a.bmp", logoBitmap(320));
    start();
    EXPECT_EQ(
        entriesOf(find("imgCRT_0")),
        (Entries{{"元に戻す", false}, {"Windows の標準に戻す", false}, {"起動画面を再現", true}}));
    select("a.bmp");
    click("cmdSET_0");
    click("cmdOK");
    ASSERT_TRUE(window->programEnded());
    ASSERT_TRUE(fs::exists(c / "logo.sys"));
    // Drops what apply reported, since the restore's message is compared as the whole list.
    dialogs.shown.clear();
    start();
    EXPECT_FALSE(fs::exists(c / "logo.bmp")) << "the user's own logo was kept as the original";
    // 「元に戻す」 is offered although no logo.bmp exists: here going back means deleting logo.sys.
    EXPECT_EQ(
        entriesOf(find("imgCRT_0")),
        (Entries{{"元に戻す", true}, {"Windows の標準に戻す", true}, {"起動画面を再現", true}}));
    choose(find("imgCRT_0"), "元に戻す");
    EXPECT_FALSE(fs::exists(c / "logo.sys"));
    EXPECT_TRUE(dialogs.asked.empty());
    EXPECT_EQ(dialogs.shown,
              std::vector<std::string>{"LOGO変更|「起動時の画面」を元に戻しました。"});
    EXPECT_EQ(
        entriesOf(find("imgCRT_0")),
        (Entries{{"元に戻す", false}, {"Windows の標準に戻す", false}, {"起動画面を再現", true}}));
}

TEST_F(RestoreMenuTest, AReadOnlyLogoIsReportedAsApplyReportsIt) {
    world.bitmap(windows / "logos.bmp", marked(0x20));
    start();
    // Differs from the marked copy, so unchanged bytes show that the restore wrote nothing.
    const auto now = TempSystem::readBytes(windows / "LOGOS.SYS");
    TempSystem::setReadOnly(windows / "LOGOS.SYS");
    choose(find("imgCRT_2"), "元に戻す");
    EXPECT_EQ(TempSystem::readBytes(windows / "LOGOS.SYS"), now);
    // The whole list is compared, so a success message beside the failure would fail the test too.
    EXPECT_EQ(dialogs.shown,
              std::vector<std::string>{
                  "LOGO変更|次の画面のロゴを変更できませんでした。\n電源を切る準備ができました: "
                  "C:\\WINDOWS\\logos.sys（ErrCode=75)"});
}

} // namespace
} // namespace tavirel::test
