/*
 * Drives the main window through its widgets and checks what the user would see and what ends up
 * on disk. Each test first builds its folders and bitmaps in a temporary system and, where needed,
 * writes the settings that name the folder to open; start() comes after that. Selections, clicks
 * and path changes then go in, and the results are read from the window's state, the widgets'
 * visibility, the recorded dialogs and the files' bytes. The files are compared before and after
 * an action, so an unwanted write shows up even when the window looks right.
 */
#include "bitmap/BmpFile.h"
#include "tests/ui/UiFixture.h"
#include "ui/DirectoryList.h"

#include <QComboBox>
#include <dirent.h>

namespace tavirel::test {
namespace {

class BrowserTest : public UiTest {
protected:
    // The frames lie on top of each other, so visibility alone does not tell which one is seen.
    // childAt passes over hidden children and returns the topmost at that point, or null if there
    // is none.
    QWidget* frontImage() const { return find("imgBMP")->childAt(20, 20); }
    QWidget* image(int i) const { return find(("imgBMP_" + std::to_string(i)).c_str()); }
    // The names of a folder in the order the file system gives them.
    static std::vector<std::string> readdirOrder(const fs::path& dir) {
        // The result is raw: it also holds "." and "..", hidden files and names the window must
        // leave out, so the caller filters it.
        std::vector<std::string> names;
        DIR* d = ::opendir(dir.c_str());
        while (const dirent* e = ::readdir(d)) names.emplace_back(e->d_name);
        ::closedir(d);
        return names;
    }
};

TEST_F(BrowserTest, ListsExactlyTheFittingBitmapsInTheFileSystemsOrder) {
    for (const char* name :
         {"a.bmp", "b.BMP", "_Dmy3.bmp", "_dmy3.bmp", "ro.bmp", ".hidden.bmp", "attr.bmp"})
        world.bitmap(c / "LOGOS" / name, logoBitmap(320));
    // The width of the installed logos decides what fits: this file is absent from the 320 pass
    // and is the sole name expected in the 640 pass.
    world.bitmap(c / "LOGOS" / "c.bmp", logoBitmap(640));
    // Its width fits the 320 pass, but the negative height keeps it out of both expected lists.
    world.bitmap(c / "LOGOS" / "top-down.bmp", [] {
        auto s = logoBitmap(320);
        s.height = -400;
        return s;
    }());
    // One has the wrong extension, the other the right one but just two bytes of content; neither
    // pass expects them.
    world.writeText(c / "LOGOS" / "d.txt", "text");
    world.writeText(c / "LOGOS" / "short.bmp", "BM");
    TempSystem::setReadOnly(c / "LOGOS" / "ro.bmp");
    // Where the attribute cannot be set, attr.bmp is an ordinary file and has to be listed, so the
    // expectation depends on this result.
    const bool xattrs = TempSystem::setDosAttrib(c / "LOGOS" / "attr.bmp", 0x2);
    std::vector<std::string> wide320, wide640;
    // Read after the last file is written, since a new entry may change the folder's order. Both
    // lists keep that order, so a list sorted by name passes only where the two orders happen to
    // agree.
    for (const std::string& name : readdirOrder(c / "LOGOS")) {
        if (name == "a.bmp" || name == "b.BMP" || name == "_dmy3.bmp" || name == "ro.bmp" ||
            (name == "attr.bmp" && !xattrs))
            wide320.push_back(name);
        if (name == "c.bmp") wide640.push_back(name);
    }
    for (const auto& [width, expected] : {std::pair{320, wide320}, std::pair{640, wide640}}) {
        installLogos(width);
        settings("C:\\LOGOS\\");
        start();
        EXPECT_EQ(listed(), expected) << width;
        EXPECT_EQ(files()->currentRow(), -1);
        EXPECT_EQ(window->cursor().shape(), Qt::ArrowCursor);
        // The window goes before the next pass installs logos of the other width, so that pass
        // begins with a fresh start.
        window.reset();
    }
}

TEST_F(BrowserTest, CurrentDirAlwaysEndsInOneBackslash) {
    fs::create_directories(c / "LOGOS" / "Sub");
    start();
    auto* dirs = find<DirectoryList>("dirDRIVE");
    auto* drives = find<QComboBox>("drvPATH");
    // The entries are found by the drive letter kept as their data, so the test does not depend on
    // the text shown.
    drives->setCurrentIndex(drives->findData(QChar('C')));
    // A root already ends in a backslash and must not gain a second one, while C:\LOGOS below has
    // to gain its one.
    EXPECT_EQ(window->state().CurrentDir, "C:\\");
    dirs->setPath("C:\\LOGOS");
    EXPECT_EQ(window->state().CurrentDir, "C:\\LOGOS\\");
    // Entries: the root, the open directory, then its subdirectory; opening one raises the change.
    ASSERT_EQ(dirs->count(), 3);
    dirs->setCurrentRow(2);
    QTest::keyClick(dirs, Qt::Key_Return);
    EXPECT_EQ(window->state().CurrentDir, "C:\\LOGOS\\Sub\\");
    const QPoint root = dirs->visualItemRect(dirs->item(0)).center();
    // Qt's item view activates an item on a double click only if that same item was pressed
    // before, hence the single click first. Both go to the viewport, whose coordinates
    // visualItemRect uses.
    QTest::mouseClick(dirs->viewport(), Qt::LeftButton, {}, root);
    QTest::mouseDClick(dirs->viewport(), Qt::LeftButton, {}, root);
    EXPECT_EQ(window->state().CurrentDir, "C:\\");
    // Back on drive C after another drive, the list returns to the directory it showed.
    dirs->setPath("C:\\LOGOS");
    drives->setCurrentIndex(drives->findData(QChar('Z')));
    EXPECT_EQ(window->state().CurrentDir.substr(0, 3), "Z:\\");
    drives->setCurrentIndex(drives->findData(QChar('C')));
    EXPECT_EQ(window->state().CurrentDir, "C:\\LOGOS\\");
}

// Choosing the dangling drive leaves the directory and its path on C:\LOGOS and raises no dialog.
// The file list is expected empty all the same, although that folder holds a.bmp.
TEST_F(BrowserTest, ADriveThatIsNotReadyLeavesEverythingAsItWas) {
    world.danglingDrive('D');
    world.bitmap(c / "LOGOS" / "a.bmp", logoBitmap(640));
    settings("C:\\LOGOS\\");
    start();
    auto* drives = find<QComboBox>("drvPATH");
    drives->setCurrentIndex(drives->findData(QChar('D')));
    EXPECT_EQ(window->state().CurrentDir, "C:\\LOGOS\\");
    EXPECT_EQ(files()->count(), 0);
    EXPECT_EQ(find<DirectoryList>("dirDRIVE")->path(), "C:\\LOGOS");
    EXPECT_TRUE(dialogs.shown.empty());
}

// A count of 0 marks a still logo: one image is shown, the scroll bar stands at 0, and Set is
// offered in place of the Test panel.
TEST_F(BrowserTest, SelectingAStillLogo) {
    world.bitmap(c / "LOGOS" / "still.bmp", logoBitmap(640, 0));
    settings("C:\\LOGOS\\");
    start();
    select("still.bmp");
    EXPECT_EQ(window->state().SelectedFile, "C:\\LOGOS\\still.bmp");
    EXPECT_TRUE(shows("imgBMP_0"));
    EXPECT_EQ(text("lblANIME"), "無");
    EXPECT_EQ(text("lblCLRIMP_0"), "0");
    EXPECT_TRUE(find("hsbPALET")->isEnabled());
    EXPECT_EQ(find<QScrollBar>("hsbPALET")->value(), 0);
    EXPECT_TRUE(find("cmdWRITE")->isVisible() && find("cmdWRITE")->isEnabled());
    EXPECT_FALSE(find("picPALET")->isVisible());
    // ASSERT ends the test at the first wrong image instead of reporting up to 255 of them.
    for (int i = 1; i < 256; ++i) ASSERT_FALSE(image(i)->isVisible()) << i;
    EXPECT_EQ(frontImage(), image(0));
}

TEST_F(BrowserTest, SelectingAnAnimatedLogoBuildsItsFrames) {
    installLogos(640);
    world.bitmap(c / "LOGOS" / "anim.bmp", logoBitmap(640, 12));
    settings("C:\\LOGOS\\");
    start();
    select("anim.bmp");
    EXPECT_EQ(text("lblANIME"), "有");
    EXPECT_EQ(text("lblCLRIMP_0"), "12");
    EXPECT_EQ(find<QScrollBar>("hsbPALET")->value(), 12);
    EXPECT_FALSE(find("cmdBACK")->isEnabled());
    for (int f = 0; f < 16; ++f)
        EXPECT_TRUE(fs::exists(world.program() / ("_Dmy" + std::to_string(f) + ".bmp"))) << f;
    // With a count of 12, images 0 to 10 are hidden and 11 to 15 visible, so the first one shown
    // is the count less one. Five are visible at once, and the check of the front image settles
    // which of them is seen.
    for (int f = 0; f < 11; ++f) EXPECT_FALSE(image(f)->isVisible()) << f;
    for (int f = 11; f < 16; ++f) EXPECT_TRUE(shows(("imgBMP_" + std::to_string(f)).c_str()));
    EXPECT_EQ(frontImage(), image(11));
    // The Test panel stands where Set would be, and covers it.
    EXPECT_TRUE(find("picPALET")->isVisible() && find("picPALET")->isEnabled());
    const QPoint setCentre = find("cmdWRITE")->geometry().center();
    EXPECT_EQ(window->childAt(setCentre), find("cmdTEST"));
    EXPECT_FALSE(find("pbrPALCHG")->isVisible());
    EXPECT_EQ(window->cursor().shape(), Qt::ArrowCursor);
    // The frames are never offered in the list.
    find<DirectoryList>("dirDRIVE")->setPath(window->state().CurrentDir.substr(0, 0) + "C:\\LOGOS");
    EXPECT_EQ(listed(), std::vector<std::string>{"anim.bmp"});
}

TEST_F(BrowserTest, ChangingDirectoryKeepsTheSelectionAndItsHeader) {
    installLogos(640);
    world.bitmap(c / "LOGOS" / "mine.bmp", logoBitmap(640, 0));
    // A different count and a changed colour set this header apart from that of mine.bmp. If the
    // change of directory replaced the kept header, the write below would alter the file's bytes.
    auto other = logoBitmap(640, 7);
    other.colours[0] = 0x123456;
    world.bitmap(c / "OTHER" / "theirs.bmp", other);
    settings("C:\\LOGOS\\");
    start();
    select("mine.bmp");
    const BmpHeader header = window->currentHeader();
    find<DirectoryList>("dirDRIVE")->setPath("C:\\OTHER");
    EXPECT_EQ(listed(), std::vector<std::string>{"theirs.bmp"});
    EXPECT_EQ(files()->currentRow(), -1);
    EXPECT_EQ(window->state().SelectedFile, "C:\\LOGOS\\mine.bmp");
    EXPECT_EQ(window->currentHeader(), header);
    const auto before = TempSystem::readBytes(c / "LOGOS" / "mine.bmp");
    click("cmdWRITE"); // writes the selected file's own header back
    EXPECT_EQ(TempSystem::readBytes(c / "LOGOS" / "mine.bmp"), before);
}

TEST_F(BrowserTest, AFileThatCannotBeUsedIsReportedAndNeverWritten) {
    installLogos(640);
    auto notAPicture = logoBitmap(640, 0);
    world.bitmap(c / "LOGOS" / "xx.bmp", notAPicture);
    {
        auto bytes = TempSystem::readBytes(c / "LOGOS" / "xx.bmp");
        bytes[0] = 'X'; // the format test does not look at the signature; the decoder does
        world.writeBytes(c / "LOGOS" / "xx.bmp", bytes);
    }
    // These three pass the listing and are refused on selection. 70000 does not fit in 16 bits,
    // where it would become 4464, and -3 read as unsigned would be a huge number; the messages
    // must show both values unchanged.
    world.bitmap(c / "LOGOS" / "toomany.bmp", logoBitmap(640, 20));
    world.bitmap(c / "LOGOS" / "huge.bmp", logoBitmap(640, 70000));
    world.bitmap(c / "LOGOS" / "negative.bmp", logoBitmap(640, -3));
    world.bitmap(c / "LOGOS" / "good.bmp", logoBitmap(640, 0));
    settings("C:\\LOGOS\\");
    start();
    struct Case {
        const char* name;
        const char* reason;
    };
    const Case cases[] = {{"xx.bmp", "画像として読み込めません。"},
                          {"toomany.bmp", "ｶﾗｰﾊﾟﾚｯﾄ数 20 が 0 から 16 の範囲にありません。"},
                          {"huge.bmp", "ｶﾗｰﾊﾟﾚｯﾄ数 70000 が 0 から 16 の範囲にありません。"},
                          {"negative.bmp", "ｶﾗｰﾊﾟﾚｯﾄ数 -3 が 0 から 16 の範囲にありません。"}};
    for (const Case& k : cases) {
        // A usable logo goes first, so every case starts with a selection and Set enabled. The
        // checks below then prove that the failure clears them, not that they were unset from the
        // start.
        select("good.bmp");
        const auto before = TempSystem::readBytes(c / "LOGOS" / k.name);
        dialogs.shown.clear();
        select(k.name);
        EXPECT_EQ(dialogs.shown, std::vector<std::string>{std::string("Tavirel|「") + k.name +
                                                          "」を使えません。\n" + k.reason});
        EXPECT_EQ(window->state().SelectedFile, "");
        EXPECT_FALSE(shows("imgBMP_0"));
        EXPECT_FALSE(find("hsbPALET")->isEnabled());
        EXPECT_FALSE(find("cmdWRITE")->isEnabled());
        EXPECT_FALSE(find("picPALET")->isVisible());
        click("cmdWRITE");
        click("cmdBACK");
        EXPECT_EQ(TempSystem::readBytes(c / "LOGOS" / k.name), before) << k.name;
    }
}

TEST_F(BrowserTest, AFrameBuildThatFailsOnSelectionIsReported) {
    installLogos(640);
    world.bitmap(c / "LOGOS" / "anim.bmp", logoBitmap(640, 12));
    // A folder with the name of the sixth frame stops that file from being created, so the build
    // fails partway. The progress bar and the cursor must still be put back.
    fs::create_directories(world.program() / "_Dmy5.bmp");
    settings("C:\\LOGOS\\");
    start();
    select("anim.bmp");
    EXPECT_EQ(dialogs.shown,
              std::vector<std::string>{"Tavirel|「anim.bmp」を使えません。\n"
                                       "ｱﾆﾒｰｼｮﾝのフレームを作成できません。（ErrCode=75)"});
    EXPECT_FALSE(find("pbrPALCHG")->isVisible());
    EXPECT_EQ(window->cursor().shape(), Qt::ArrowCursor);
    EXPECT_FALSE(find("picPALET")->isVisible());
    EXPECT_EQ(window->state().SelectedFile, "");
}

TEST_F(BrowserTest, AssignThenApplyWritesTheLogoFiles) {
    installLogos(320);
    world.bitmap(c / "LOGOS" / "one.bmp", logoBitmap(320, 0));
    auto twoBitmap = logoBitmap(320, 0);
    // One changed colour makes the two logos differ, so the comparisons after OK can tell which of
    // them was written.
    twoBitmap.colours[3] = 0xABCDEF;
    world.bitmap(c / "LOGOS" / "two.bmp", twoBitmap);
    settings("C:\\LOGOS\\");
    start();
    EXPECT_EQ(TempSystem::readBytes(c / "logo.bmp"),
              TempSystem::readBytes(c / "LOGO.SYS")); // the backup
    click("cmdSET_2");                                // nothing selected: the slot is emptied
    EXPECT_EQ(assigned(2), "");
    select("one.bmp");
    click("cmdSET_0");
    click("cmdSET_1");
    EXPECT_TRUE(shows("imgCRT_0"));
    select("two.bmp");
    click("cmdSET_1"); // the later selection wins
    EXPECT_EQ(assigned(0), "C:\\LOGOS\\one.bmp");
    EXPECT_EQ(assigned(1), "C:\\LOGOS\\two.bmp");
    EXPECT_FALSE(shows("imgCRT_2"));
    // Slot 2 was emptied, and OK must leave the file of an empty slot alone. Slot 0 goes to
    // LOGO.SYS and slot 1 to LOGOW.SYS.
    const auto shutdownBefore = TempSystem::readBytes(c / "WINDOWS" / "LOGOS.SYS");
    click("cmdOK");
    EXPECT_EQ(TempSystem::readBytes(c / "LOGO.SYS"),
              TempSystem::readBytes(c / "LOGOS" / "one.bmp"));
    EXPECT_EQ(TempSystem::readBytes(c / "WINDOWS" / "LOGOW.SYS"),
              TempSystem::readBytes(c / "LOGOS" / "two.bmp"));
    EXPECT_EQ(TempSystem::readBytes(c / "WINDOWS" / "LOGOS.SYS"), shutdownBefore);
    // The whole text is compared, with its CRLF line ends and the empty slot's key, which is
    // written without a value.
    EXPECT_EQ(TempSystem::readText(world.program() / "Tavirel.ini"),
              "RootDirectory = C:\\\r\nWindowsDirectory = C:\\WINDOWS\\\r\nRecentDirectory = "
              "C:\\LOGOS\\\r\n"
              "StartBmpFile = C:\\LOGOS\\one.bmp\r\nWaitBmpFile = "
              "C:\\LOGOS\\two.bmp\r\nShutOutBmpFile = \r\n");
    EXPECT_TRUE(window->programEnded());
}

TEST_F(BrowserTest, AssigningAFileThatIsGoneKeepsTheAssignment) {
    world.bitmap(c / "LOGOS" / "gone.bmp", logoBitmap(640, 0));
    settings("C:\\LOGOS\\");
    start();
    select("gone.bmp");
    // Removed between selection and assignment: the slot still takes the path, but has no picture
    // to show, and no dialog appears.
    fs::remove(c / "LOGOS" / "gone.bmp");
    click("cmdSET_0");
    EXPECT_EQ(assigned(0), "C:\\LOGOS\\gone.bmp");
    EXPECT_FALSE(shows("imgCRT_0"));
    EXPECT_TRUE(dialogs.shown.empty());
}

} // namespace
} // namespace tavirel::test

namespace tavirel::test {
namespace {

TEST_F(BrowserTest, ScreenshotOfASelectedAnimatedLogo) {
    installLogos(320);
    world.bitmap(c / "LOGOS" / "still.bmp", logoBitmap(320, 0));
    // A count of 200 is accepted at this width, while a 640 wide logo is refused at 20.
    world.bitmap(c / "LOGOS" / "cycling.bmp", logoBitmap(320, 200));
    settings("C:\\LOGOS\\");
    start();
    select("cycling.bmp");
    QTest::qWait(20);
    const QString path = QStringLiteral(TAVIREL_SCREENSHOT_DIR) + "/frmMAIN-selected.png";
    // QPixmap::save does not create folders, so the screenshot folder has to exist beforehand.
    ASSERT_TRUE(window->grab().save(path));
    EXPECT_TRUE(find("picPALET")->isVisible());
}

} // namespace
} // namespace tavirel::test
