/*
 * Drives the main window on disk images reached through DriveRouter and checks what it lists,
 * writes and says. Each test builds its own TempSystem, puts the same tree of logos on a drive,
 * writes Tavirel.ini and only then creates the Session and the window, so Form_Load starts from a
 * prepared disk. One helper plays a whole session and returns its results as an Outcome, which
 * lets a folder drive serve as the reference for an image drive. The other tests work on the
 * window directly, for volume labels and for a locked image.
 */
#include "files/DriveRouter.h"
#include "tests/support/DiskImages.h"
#include "tests/support/FakeClock.h"
#include "tests/ui/UiFixture.h"

#include <QComboBox>
#include <algorithm>
#include <fcntl.h>
#include <map>
#include <sys/file.h>
#include <unistd.h>

namespace tavirel::test {
namespace {

// What one session in the window leaves behind: the files it wrote, what it listed and asked.
struct Outcome {
    std::vector<std::string> listed;
    std::vector<std::string> asked, shown;
    // Keyed by the same relative names in both runs, so the two maps can be compared entry by
    // entry whatever kind of drive the bytes came from.
    std::map<std::string, std::vector<std::uint8_t>> files;
};

// The same Windows 95 tree on drive C:, once as a host folder and once inside a FAT16 disk
// image with an MBR; the same session in the real window must leave the same bytes on both.
class ImageDriveUiTest : public ::testing::Test {
protected:
    // The browser is expected to show two of the four files in LOGOS: wide.bmp differs by its
    // width of 640, and secret.bmp is given the hidden attribute by the test that compares
    // listings.
    static void makeTree(const fs::path& root) {
        TempSystem::bitmap(root / "LOGO.SYS", logoBitmap(320));
        TempSystem::bitmap(root / "WINDOWS" / "LOGOW.SYS", logoBitmap(320, 3));
        TempSystem::bitmap(root / "WINDOWS" / "LOGOS.SYS", logoBitmap(320, 4));
        TempSystem::bitmap(root / "LOGOS" / "still.bmp", logoBitmap(320, 0));
        TempSystem::bitmap(root / "LOGOS" / "anim.bmp", logoBitmap(320, 12));
        TempSystem::bitmap(root / "LOGOS" / "wide.bmp", logoBitmap(640, 0));
        TempSystem::bitmap(root / "LOGOS" / "secret.bmp", logoBitmap(320, 0));
    }
    static void settings(TempSystem& world) {
        world.writeText(world.program() / "Tavirel.ini",
                        "WindowsDirectory = C:\\WINDOWS\\\r\nRecentDirectory = C:\\LOGOS\\\r\n");
    }

    // Browse, select an animated logo (its frames go beside the program), write its header
    // back after the read-only question, assign two logos and apply.
    Outcome session(TempSystem& world, FileServices& fs,
                    const std::function<std::vector<std::uint8_t>(const std::string&)>& read,
                    const char* screenshot = nullptr) {
        Outcome out;
        // The services come in as a parameter, so the same steps run on plain host folders or
        // through a router; nothing below may depend on which one it is.
        Session program(fs, decodedWidth(fs));
        ScriptedDialogs dialogs;
        frmMAIN window(program, dialogs);
        window.setPreviewStep(1);
        window.Form_Load();
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        auto* list = window.findChild<QListWidget*>("lstFILE");
        for (int i = 0; i < list->count(); ++i)
            out.listed.push_back(list->item(i)->text().toStdString());
        // A host folder and a FAT directory may give their entries in different orders; sorting
        // leaves only the names to compare.
        std::sort(out.listed.begin(), out.listed.end());
        // The function returns an Outcome, so ASSERT_ macros cannot end it early; the size is
        // tested again to keep front() off an empty result.
        const auto select = [&](const char* name) {
            const auto items = list->findItems(name, Qt::MatchExactly);
            EXPECT_EQ(items.size(), 1) << name;
            if (items.size() == 1) list->setCurrentItem(items.front());
        };
        const auto click = [&](const char* name) {
            QTest::mouseClick(window.findChild<QPushButton*>(name), Qt::LeftButton);
        };
        select("anim.bmp");
        // Taken while anim.bmp is still the selection, before still.bmp is selected further down.
        // All sixteen names get an entry, even where a frame has no bytes.
        for (int f = 0; f < 16; ++f) {
            const std::string frame = "_Dmy" + std::to_string(f) + ".bmp";
            out.files[frame] = TempSystem::readBytes(world.program() / frame);
        }
        if (screenshot) {
            QTest::qWait(20);
            EXPECT_TRUE(
                window.grab().save(QStringLiteral(TAVIREL_SCREENSHOT_DIR) + "/" + screenshot));
        }
        // The answer has to be in place before cmdWRITE is clicked, because the question about the
        // read-only anim.bmp comes up during that click.
        dialogs.answers = {true};
        window.findChild<QScrollBar*>("hsbPALET")->setValue(0);
        click("cmdWRITE");
        select("still.bmp");
        click("cmdSET_0");
        select("anim.bmp");
        click("cmdSET_1");
        click("cmdOK");
        EXPECT_TRUE(window.programEnded());
        out.asked = dialogs.asked;
        out.shown = dialogs.shown;
        // Read through the callback because these files lie on drive C:, which may be inside an
        // image; the frames and Tavirel.ini are on the host in both runs.
        for (const char* file :
             {"LOGO.SYS", "logo.bmp", "WINDOWS/LOGOW.SYS", "WINDOWS/LOGOS.SYS", "LOGOS/anim.bmp"})
            out.files[file] = read(file);
        out.files["Tavirel.ini"] = TempSystem::readBytes(world.program() / "Tavirel.ini");
        return out;
    }
};

TEST_F(ImageDriveUiTest, ASessionOnAnImageDriveMatchesTheSameOnAFolderDrive) {
    TempSystem folderWorld;
    const fs::path c = folderWorld.drive('C');
    makeTree(c);
    // The same two attributes are set on the image further down. If they differed, the listings or
    // the questions would differ for reasons that have nothing to do with the drive.
    TempSystem::setDosAttrib(c / "LOGOS" / "secret.bmp", Attr::Hidden);
    TempSystem::setReadOnly(c / "LOGOS" / "anim.bmp");
    settings(folderWorld);
    const Outcome onFolder = session(folderWorld, folderWorld.files(), [&](const std::string& f) {
        return TempSystem::readBytes(c / f);
    });

    TempSystem imageWorld;
    const fs::path tree = imageWorld.root() / "tree";
    makeTree(tree);
    const fs::path image = images::mbrDisk(imageWorld.root() / "win95.img", 16);
    // The file system starts behind the partition table, so each helper that looks into this image
    // needs the offset; the images without a table in the next test use 0.
    const auto at = images::kPartitionOffset;
    images::copyTree(image, at, tree);
    images::attrib(image, at, "+h", "/LOGOS/secret.bmp");
    images::attrib(image, at, "+r", "/LOGOS/anim.bmp");
    // The link's name, c, gives the drive letter, so the settings can name C: exactly as in the
    // folder run.
    fs::create_symlink(image, imageWorld.program() / "drives" / "c");
    settings(imageWorld);
    DriveRouter router(imageWorld.files(), imageWorld.program().string());
    const Outcome onImage = session(
        imageWorld, router,
        [&](const std::string& f) { return images::readOut(image, at, "/" + f); },
        "frmMAIN-image-drive.png");

    // The session did what it should: not a comparison of two empty results.
    EXPECT_EQ(onFolder.listed, (std::vector<std::string>{"anim.bmp", "still.bmp"}));
    // still.bmp was assigned to the first slot, so its bytes are now LOGO.SYS, and logo.bmp holds
    // the start logo that was there before.
    EXPECT_EQ(onFolder.files.at("LOGO.SYS"), encodeBitmap(logoBitmap(320, 0)));
    EXPECT_EQ(onFolder.files.at("logo.bmp"), encodeBitmap(logoBitmap(320)));
    EXPECT_FALSE(onFolder.asked.empty());
    // anim.bmp is made with a count of 12 and its frames start at index 12 - 1 = 11, so this is
    // the first one that must exist.
    EXPECT_FALSE(onFolder.files.at("_Dmy11.bmp").empty());

    EXPECT_EQ(onImage.listed, onFolder.listed);
    EXPECT_EQ(onImage.asked, onFolder.asked);
    EXPECT_EQ(onImage.shown, onFolder.shown);
    // Both maps hold the same 22 names: 16 frames, 5 files of the drive and Tavirel.ini. Comparing
    // inside EXPECT_TRUE keeps a failure down to the name instead of printing whole bitmaps.
    for (const auto& [name, bytes] : onFolder.files)
        EXPECT_TRUE(onImage.files.at(name) == bytes) << name;
    std::string report;
    EXPECT_TRUE(images::fsckClean(image, at, &report)) << report;
    // The frames and nothing else went beside the program.
    EXPECT_TRUE(images::listing(image, at, "/").find("_Dmy") == std::string::npos);
}

// The drive list shows each image drive by the label of its FAT volume, and a volume without
// one by its letter alone, as Windows 95 did.
TEST_F(ImageDriveUiTest, TheDriveListShowsTheLabelOfEachImagesVolume) {
    TempSystem world;
    const fs::path tree = world.root() / "tree";
    makeTree(tree);
    const fs::path labelled =
        images::volume(world.root() / "win95.img", 16, 20 * 1024, {"-n", "TAVIREL"});
    images::copyTree(labelled, 0, tree);
    // Attached below with mapDrive instead of a link in the drives folder, so both ways of giving
    // the router an image are covered.
    const fs::path plain = images::floppy(world.root() / "plain.img");
    fs::create_symlink(labelled, world.program() / "drives" / "c");
    settings(world);
    DriveRouter router(world.files(), world.program().string());
    router.mapDrive('E', plain.string());
    Session program(router, decodedWidth(router));
    ScriptedDialogs dialogs;
    frmMAIN window(program, dialogs);
    window.Form_Load();
    auto* drives = window.findChild<QComboBox*>("drvPATH");
    ASSERT_NE(drives, nullptr);
    QStringList shown;
    for (int i = 0; i < drives->count(); ++i) shown << drives->itemText(i);
    EXPECT_TRUE(shown.contains("c: [TAVIREL]")) << shown.join(", ").toStdString();
    EXPECT_TRUE(shown.contains("e:")) << shown.join(", ").toStdString();
    // The image file is one hover away.
    const int c = drives->findData(QChar('C'));
    // findData gives -1 for a missing drive, which must stop the test before the tooltip is read.
    ASSERT_GE(c, 0);
    EXPECT_EQ(drives->itemData(c, Qt::ToolTipRole).toString().toStdString(), labelled.string());
}

// Apply of all three screens on an image another program holds: the window shows a busy
// cursor while the change waits (one wait, on the test's clock), then says why, not just the
// error's number, with the cursor back; nothing is written.
TEST_F(ImageDriveUiTest, ALockRefusalSaysThatAnotherProgramHoldsTheDisk) {
    TempSystem world;
    const fs::path tree = world.root() / "tree";
    makeTree(tree);
    const fs::path image = images::mbrDisk(world.root() / "win95.img", 16);
    images::copyTree(image, images::kPartitionOffset, tree);
    fs::create_symlink(image, world.program() / "drives" / "c");
    settings(world);
    DriveRouter router(world.files(), world.program().string());
    FakeClock clock;
    // With the fake clock the wait for the lock takes no real time, and its sleeps can be
    // observed.
    router.setLockClock(clock);
    Session program(router, decodedWidth(router));
    ScriptedDialogs dialogs;
    frmMAIN window(program, dialogs);
    window.Form_Load();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* list = window.findChild<QListWidget*>("lstFILE");
    const auto items = list->findItems("still.bmp", Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1);
    list->setCurrentItem(items.front());
    for (const char* slot : {"cmdSET_0", "cmdSET_1", "cmdSET_2"})
        QTest::mouseClick(window.findChild<QPushButton*>(slot), Qt::LeftButton);
    const auto before = TempSystem::readBytes(image);
    // An flock lock belongs to the open file, not to the process, so this separate open conflicts
    // with a lock sought through another one just as another program's would.
    const int fd = ::open(image.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    // Messages from starting up must not count, since exactly one is expected from the apply.
    dialogs.shown.clear();
    std::vector<Qt::CursorShape> waiting, shown;
    // The cursor is sampled from inside the wait and inside the message, because the click returns
    // only after both are over.
    clock.onSleep = [&] { waiting.push_back(window.cursor().shape()); };
    dialogs.onMessage = [&] { shown.push_back(window.cursor().shape()); };
    const auto start = clock.now();
    QTest::mouseClick(window.findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
    const auto took = clock.now() - start;
    ::close(fd);
    std::string said;
    for (const std::string& text : dialogs.shown) said += text + "\n";
    EXPECT_NE(said.find("ErrCode=70"), std::string::npos) << said;
    EXPECT_NE(said.find(image.string() + " は他のプログラムが使っています。"
                                         "先にエミュレーターを終了してください。"),
              std::string::npos)
        << said;
    EXPECT_TRUE(TempSystem::readBytes(image) == before) << "nothing written";
    // Three screens are assigned, so a separate wait for each would add up on the clock; the limit
    // covers the whole apply.
    EXPECT_LE(took, std::chrono::milliseconds(1500));
    // Without a sample the count below would compare 0 with 0 and pass.
    ASSERT_FALSE(waiting.empty()) << "the apply waited";
    EXPECT_EQ(std::count(waiting.begin(), waiting.end(), Qt::WaitCursor),
              static_cast<long>(waiting.size()))
        << "busy from the first moment of the wait";
    ASSERT_EQ(shown.size(), 1u) << said;
    EXPECT_NE(shown.front(), Qt::WaitCursor) << "the message comes after the wait";
    EXPECT_NE(window.cursor().shape(), Qt::WaitCursor);
}

} // namespace
} // namespace tavirel::test
