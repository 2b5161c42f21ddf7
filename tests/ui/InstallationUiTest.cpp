// The one installation a run changes, in the real window: the Windows 95 disk it asks for, the
// drive it keeps where several hold a start logo, a disk image left alone until a change, and
// every change the user asks for run as one change of the file services.
#include "core/LogoFiles.h"
#include "files/DriveRouter.h"
#include "tests/support/ChangeRecorder.h"
#include "tests/support/DiskImages.h"
#include "tests/support/TestPictures.h"
#include "tests/ui/ModalHelper.h"
#include "tests/ui/UiFixture.h"
#include "ui/ConvertDialog.h"
#include "ui/DirectoryList.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <map>

namespace tavirel::test {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Snapshot = std::map<std::string, Bytes>;

Snapshot snapshotOf(const fs::path& root) {
    Snapshot files;
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file()) files[e.path().string()] = TempSystem::readBytes(e.path());
    return files;
}

class InstallationUiTest : public UiTest {
protected:
    DriveRouter router{world.files(), world.program().string()};
    frmMAIN::DiskMapper mapper = [this](char letter, const std::string& hostPath) {
        router.mapDrive(letter, hostPath);
    };
    // C: is not a Windows 95 disk here: a host whose Windows folder is another Windows's.
    void notWindows95() {
        fs::remove(msdosSys);
        world.writeText(c / "WINDOWS" / "explorer.exe", "MZ");
    }
    bool listsDrive(char letter) const {
        const auto* drives = find<QComboBox>("drvPATH");
        for (int i = 0; i < drives->count(); ++i)
            if (drives->itemText(i).startsWith(QChar(letter).toLower())) return true;
        return false;
    }
};

// Where no Windows 95 disk is found the window asks for one; a folder that holds none is
// refused with a reason and the question comes again; the disk given is the one changed, and
// the browser is on it, in its folder of logos.
TEST_F(InstallationUiTest, TheWindowAsksForTheWindows95DiskAndChangesTheOneGiven) {
    notWindows95();
    settings("C:\\LOGOS\\");
    fs::create_directories(c / "LOGOS");
    const fs::path photos = world.root() / "photos";
    fs::create_directories(photos);
    const fs::path disk = world.root() / "win95";
    world.bitmap(disk / "WINDOWS" / "LOGOW.SYS", logoBitmap(320, 4));
    world.bitmap(disk / "LOGOS" / "a.bmp", logoBitmap(320));
    const auto onC = snapshotOf(c);
    dialogs.windowsDisks = {photos.string(), disk.string()};
    start(router, mapper);
    EXPECT_EQ(dialogs.diskQuestions, 2);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_NE(dialogs.shown[0].find(photos.string() + " には Windows 95 が見つかりません"),
              std::string::npos)
        << dialogs.shown[0];
    EXPECT_TRUE(listsDrive('D'));
    EXPECT_EQ(session->m().RootDirectory, "D:\\");
    EXPECT_EQ(session->m().WindowsDirectory, "D:\\WINDOWS\\");
    EXPECT_EQ(window->state().SystemLogoWidth, 320);
    EXPECT_EQ(window->windowTitle(), "Tavirel");
    EXPECT_EQ(window->state().CurrentDir, "D:\\LOGOS\\");
    select("a.bmp");
    click("cmdSET_0");
    click("cmdSET_2");
    click("cmdOK");
    EXPECT_TRUE(window->programEnded());
    const Bytes a = TempSystem::readBytes(disk / "LOGOS" / "a.bmp");
    EXPECT_EQ(TempSystem::readBytes(disk / "logo.sys"), a);
    EXPECT_EQ(TempSystem::readBytes(disk / "WINDOWS" / "logos.sys"), a);
    EXPECT_TRUE(snapshotOf(c) == onC) << "the host's own drive was written";
    EXPECT_TRUE(snapshotOf(photos).empty());
}

// A disk image can be the disk too; one that cannot be used says why, and the question comes
// again. Without an answer the window only browses: apply says why it changes nothing.
TEST_F(InstallationUiTest, ADiskImageCanBeTheDiskAndWithoutOneNothingIsChanged) {
    notWindows95();
    world.bitmap(c / "LOGOS" / "a.bmp", logoBitmap(640));
    settings("C:\\LOGOS\\");
    const fs::path qcow = TempSystem::writeText(world.root() / "disk.qcow2",
                                                std::string("QFI\xfb") + std::string(1000, '\0'));
    const fs::path tree = world.root() / "tree";
    world.bitmap(tree / "LOGO.SYS", logoBitmap(640));
    fs::create_directories(tree / "WINDOWS");
    world.bitmap(tree / "LOGOS" / "A.BMP", logoBitmap(640, 3));
    const fs::path image = images::floppy(world.root() / "win95.img");
    images::copyTree(image, 0, tree);
    dialogs.windowsDisks = {qcow.string(), image.string()};
    start(router, mapper);
    EXPECT_EQ(dialogs.diskQuestions, 2);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    // The file once, then the reason (what QEMU says of a file that is no qcow2), in Japanese
    // alone.
    const std::string head = "Tavirel|" + qcow.string() + " はディスクとして使えません。\n";
    EXPECT_EQ(dialogs.shown[0].rfind(head, 0), 0u) << dialogs.shown[0];
    EXPECT_EQ(dialogs.shown[0].find(qcow.string(), head.size()), std::string::npos)
        << dialogs.shown[0];
    EXPECT_NE(dialogs.shown[0].find("qcow2", head.size()), std::string::npos) << dialogs.shown[0];
    EXPECT_NE(dialogs.shown[0].find("（ErrCode=71)"), std::string::npos) << dialogs.shown[0];
    EXPECT_EQ(session->m().RootDirectory, "D:\\");
    select("A.BMP");
    click("cmdSET_1");
    click("cmdOK");
    EXPECT_TRUE(window->programEnded());
    EXPECT_TRUE(images::readOut(image, 0, "/WINDOWS/LOGOW.SYS") ==
                TempSystem::readBytes(tree / "LOGOS" / "A.BMP"));
    EXPECT_TRUE(images::readOut(image, 0, "/LOGO.BMP") == TempSystem::readBytes(tree / "LOGO.SYS"));

    // The user gives no disk.
    dialogs = {};
    const auto onC = snapshotOf(c);
    TempSystem::writeText(world.program() / "Tavirel.ini",
                          "WindowsDirectory = C:\\WINDOWS\\\r\nRecentDirectory = C:\\LOGOS\\\r\n");
    DriveRouter fresh(world.files(), world.program().string());
    start(fresh, [&](char letter, const std::string& path) { fresh.mapDrive(letter, path); });
    EXPECT_EQ(dialogs.diskQuestions, 1);
    EXPECT_EQ(session->m().RootDirectory, "");
    select("a.bmp");
    click("cmdSET_1");
    click("cmdOK");
    EXPECT_FALSE(window->programEnded());
    EXPECT_TRUE(window->isVisible());
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_NE(dialogs.shown[0].find("Windows 95 のディスクがないため"), std::string::npos);
    EXPECT_TRUE(snapshotOf(c) == onC);
}

// A Windows 95 disk that is a drive already, but beyond the letters searched (A: to J:), is
// found by asking: the question offers the drives that are there, with the one holding a
// Windows 95 chosen, one that holds no Windows 95 is refused with the reason, and the one
// picked is the disk changed.
TEST_F(InstallationUiTest, TheQuestionOffersTheDrivesThereAndTheOnePickedIsChanged) {
    notWindows95();
    // A disk without logos is of the 640 format.
    world.bitmap(c / "LOGOS" / "a.bmp", logoBitmap(640));
    settings("C:\\LOGOS\\");
    const fs::path e = world.drive('K');
    TempSystem::writeText(e / "MSDOS.SYS", "[Paths]\r\nWinDir=C:\\WINDOWS\r\n");
    fs::create_directories(e / "WINDOWS");
    world.bitmap(e / "LOGOS" / "a.bmp", logoBitmap(640, 2));
    const auto onC = snapshotOf(c);
    dialogs.windowsDisks = {"C:", "K:"};
    start(router, mapper);
    EXPECT_EQ(dialogs.diskQuestions, 2);
    ASSERT_FALSE(dialogs.diskOffers.empty());
    std::string offered;
    for (const DriveInfo& drive : dialogs.diskOffers[0].drives) offered += drive.letter;
    EXPECT_NE(offered.find('C'), std::string::npos) << offered;
    EXPECT_NE(offered.find('K'), std::string::npos) << offered;
    EXPECT_EQ(dialogs.diskOffers[0].preselected, 'K');
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_NE(dialogs.shown[0].find("C: には Windows 95 が見つかりません"), std::string::npos)
        << dialogs.shown[0];
    EXPECT_EQ(session->m().RootDirectory, "K:\\");
    EXPECT_EQ(session->m().WindowsDirectory, "K:\\WINDOWS\\");
    select("a.bmp");
    click("cmdSET_1");
    click("cmdOK");
    EXPECT_TRUE(window->programEnded());
    EXPECT_EQ(TempSystem::readBytes(e / "WINDOWS" / "logow.sys"),
              TempSystem::readBytes(e / "LOGOS" / "a.bmp"));
    EXPECT_TRUE(snapshotOf(c) == onC) << "the drive refused was written";
}

// What the question offers besides the drives depends on what can make a disk a drive: a
// folder or a disk image with the router on Linux, a disk image alone on Windows, neither
// without a mapper.
TEST_F(InstallationUiTest, TheQuestionOffersWhatTheRunCanMakeADrive) {
    notWindows95();
    settings("C:\\LOGOS\\");
    struct Case {
        bool mapper, folders;
        bool offersFolders, offersImages;
    };
    for (const Case k : {Case{true, true, true, true}, Case{true, false, false, true},
                         Case{false, true, false, false}}) {
        dialogs = {};
        start(router, k.mapper ? mapper : frmMAIN::DiskMapper{}, k.folders);
        ASSERT_EQ(dialogs.diskOffers.size(), 1u) << k.mapper << k.folders;
        const WindowsDiskOffer& offer = dialogs.diskOffers[0];
        EXPECT_EQ(offer.folders, k.offersFolders) << k.mapper << k.folders;
        EXPECT_EQ(offer.images, k.offersImages) << k.mapper << k.folders;
        EXPECT_FALSE(offer.drives.empty());
        EXPECT_TRUE(std::all_of(offer.drives.begin(), offer.drives.end(),
                                [](const DriveInfo& drive) { return drive.ready; }));
        EXPECT_EQ(session->m().RootDirectory, "");
    }
}

// Several drives hold a start logo: the window keeps the highest, asks nothing, keeps its
// title, and writes nothing on the other drive.
TEST_F(InstallationUiTest, SeveralStartLogosKeepTheHighestDriveAndTheWindowAsItIs) {
    installLogos(320);
    const fs::path d = world.drive('D');
    world.bitmap(d / "LOGO.SYS", marked(0x44));
    world.bitmap(d / "WINDOWS" / "LOGOW.SYS", marked(0x45));
    world.bitmap(c / "LOGOS" / "a.bmp", logoBitmap(320, 8));
    settings("C:\\LOGOS\\");
    const auto onC = snapshotOf(c);
    start();
    EXPECT_EQ(dialogs.diskQuestions, 0);
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(window->windowTitle(), "Tavirel");
    EXPECT_EQ(session->m().RootDirectory, "D:\\");
    select("a.bmp");
    for (const char* button : {"cmdSET_0", "cmdSET_1", "cmdSET_2"}) click(button);
    click("cmdOK");
    EXPECT_TRUE(window->programEnded());
    const Bytes a = TempSystem::readBytes(c / "LOGOS" / "a.bmp");
    EXPECT_EQ(TempSystem::readBytes(d / "LOGO.SYS"), a);
    EXPECT_EQ(TempSystem::readBytes(d / "WINDOWS" / "LOGOW.SYS"), a);
    EXPECT_EQ(TempSystem::readBytes(d / "WINDOWS" / "logos.sys"), a);
    EXPECT_TRUE(snapshotOf(c) == onC) << "the lower drive was written";
}

// Starting on a disk image reads it and writes nothing; the start logo's copy is taken with
// the first change the user asks for, here a Set.
TEST_F(InstallationUiTest, ADiskImageIsWrittenOnlyByAChangeTheUserAsksFor) {
    const fs::path tree = world.root() / "tree";
    world.bitmap(tree / "LOGO.SYS", marked(0x51));
    world.bitmap(tree / "WINDOWS" / "LOGOW.SYS", logoBitmap(320));
    world.bitmap(tree / "LOGOS" / "ANIM.BMP", logoBitmap(320, 12));
    const fs::path image = images::floppy(world.root() / "win95.img");
    images::copyTree(image, 0, tree);
    fs::create_symlink(image, world.program() / "drives" / "e");
    TempSystem::writeText(world.program() / "Tavirel.ini", "RecentDirectory = E:\\LOGOS\\\r\n");
    const Bytes untouched = TempSystem::readBytes(image);
    start(router, mapper);
    EXPECT_EQ(session->m().RootDirectory, "E:\\");
    select("ANIM.BMP");
    EXPECT_TRUE(TempSystem::readBytes(image) == untouched) << "starting wrote to the image";
    click("cmdWRITE");
    EXPECT_EQ(decodeLogo(images::readOut(image, 0, "/LOGOS/ANIM.BMP")).clrImportant, 0);
    EXPECT_TRUE(images::readOut(image, 0, "/LOGO.BMP") == encodeBitmap(marked(0x51)));
}

// A logo converted from a picture and saved into the image is the user's first change there:
// the start logo's copy is taken in that same change, before anything of the image is written.
TEST_F(InstallationUiTest, ALogoSavedFromAPictureIsAChangeThatCarriesTheStartLogosCopy) {
    const fs::path tree = world.root() / "tree";
    world.bitmap(tree / "LOGO.SYS", marked(0x52));
    world.bitmap(tree / "WINDOWS" / "LOGOW.SYS", logoBitmap(320));
    world.bitmap(tree / "LOGOS" / "OLD.BMP", logoBitmap(320));
    const fs::path image = images::floppy(world.root() / "win95.img");
    images::copyTree(image, 0, tree);
    fs::create_symlink(image, world.program() / "drives" / "e");
    TempSystem::writeText(world.program() / "Tavirel.ini", "RecentDirectory = E:\\LOGOS\\\r\n");
    const fs::path picture = world.root() / "photo.png";
    QImage photo(640, 480, QImage::Format_RGB32);
    photo.fill(QColor(40, 90, 160));
    ASSERT_TRUE(photo.save(QString::fromStdString(picture)));
    dialogs.pictures.push_back(picture.string());
    const Bytes untouched = TempSystem::readBytes(image);
    start(router, mapper);
    ASSERT_TRUE(TempSystem::readBytes(image) == untouched) << "starting wrote to the image";
    ModalHelper modal;
    modal.onMenu([](QMenu* menu) { clickAction(menu, "画像から作成..."); });
    modal.onDialog([](QDialog* d) {
        auto* dialog = qobject_cast<ConvertDialog*>(d);
        ASSERT_NE(dialog, nullptr);
        auto* name = dialog->findChild<QLineEdit*>("txtNAME");
        name->selectAll();
        QTest::keyClicks(name, "PHOTO");
        QTest::mouseClick(dialog->findChild<QPushButton*>("cmdSAVE"), Qt::LeftButton);
    });
    contextMenu(find<QListWidget>("lstFILE")->viewport());
    ASSERT_TRUE(modal.waitDone());
    EXPECT_EQ(decodeLogo(images::readOut(image, 0, "/LOGOS/PHOTO.BMP")).width, 320);
    EXPECT_TRUE(images::readOut(image, 0, "/LOGO.BMP") == encodeBitmap(marked(0x52)));
}

// Apply, Set and a restore each run inside one change of the file services, so that a disk
// image is held for the whole of it; nothing on the disk is written outside one.
TEST_F(InstallationUiTest, EveryChangeTheUserAsksForIsOneChange) {
    installLogos(320);
    world.bitmap(c / "WINDOWS" / "logow.bmp", marked(0x61));
    world.bitmap(animated, logoBitmap(320, 12));
    settings("C:\\LOGOS\\");
    ChangeRecorder recorder(world.files());
    start(recorder);
    select("anim.bmp");
    click("cmdWRITE"); // Set
    ModalHelper modal;
    modal.onMenu([](QMenu* menu) { clickAction(menu, "元に戻す"); });
    contextMenu(find("imgCRT_1"));
    ASSERT_TRUE(modal.waitDone());
    click("cmdSET_2");
    click("cmdOK");
    ASSERT_TRUE(window->programEnded());
    EXPECT_EQ(recorder.depth, 0);
    EXPECT_GE(recorder.changes, 3);
    int onDisk = 0;
    for (const ChangeRecorder::Write& write : recorder.writes) {
        if (write.path.rfind("C:\\", 0) != 0) continue; // the frames beside the program
        ++onDisk;
        EXPECT_TRUE(write.inChange) << write.path << " was written outside a change";
    }
    EXPECT_GE(onDisk, 4); // the header, the restored logo, the applied one and its copy
}

// The disk chosen in the question is remembered at apply: the next start opens it again
// without asking, the browser on it, and Tavirel.ini names it for the command line too.
TEST_F(InstallationUiTest, TheDiskChosenIsOpenedAgainAtTheNextStart) {
    notWindows95();
    settings("C:\\LOGOS\\");
    const fs::path tree = world.root() / "tree";
    world.bitmap(tree / "WINDOWS" / "LOGOW.SYS", logoBitmap(320));
    world.bitmap(tree / "LOGOS" / "RINGS.BMP", logoBitmap(320, 6));
    const fs::path image = images::floppy(world.root() / "win95.img");
    images::copyTree(image, 0, tree);
    dialogs.windowsDisks = {image.string()};
    start(router, mapper);
    ASSERT_EQ(dialogs.diskQuestions, 1);
    EXPECT_EQ(window->state().CurrentDir, "D:\\LOGOS\\");
    select("RINGS.BMP");
    click("cmdSET_0");
    click("cmdOK");
    ASSERT_TRUE(window->programEnded());
    EXPECT_NE(TempSystem::readText(world.program() / "Tavirel.ini")
                  .find("\r\nWindowsDisk = D=" + image.string() + "\r\n"),
              std::string::npos);

    dialogs = {};
    DriveRouter again(world.files(), world.program().string());
    start(again, [&](char letter, const std::string& path) { again.mapDrive(letter, path); });
    EXPECT_EQ(dialogs.diskQuestions, 0);
    EXPECT_TRUE(dialogs.shown.empty()) << dialogs.shown.front();
    EXPECT_EQ(session->m().RootDirectory, "D:\\");
    EXPECT_EQ(window->state().CurrentDir, "D:\\LOGOS\\");
    EXPECT_EQ(window->state().SystemLogoWidth, 320);
    EXPECT_TRUE(images::readOut(image, 0, "/LOGO.SYS") ==
                TempSystem::readBytes(tree / "LOGOS" / "RINGS.BMP"));

    // Gone: said once, then the question.
    fs::rename(image, world.root() / "elsewhere.img");
    dialogs = {};
    DriveRouter without(world.files(), world.program().string());
    start(without, [&](char letter, const std::string& path) { without.mapDrive(letter, path); });
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0],
              "Tavirel|前回選んだ Windows 95 のディスク " + image.string() + " が見つかりません。");
    EXPECT_EQ(dialogs.diskQuestions, 1);
}

// A remembered logo on a drive letter that moved is not applied: its slot starts empty, the
// other screens apply, and the settings no longer name it.
TEST_F(InstallationUiTest, ARememberedLogoOnADriveThatMovedIsDroppedAndTheOthersApply) {
    notWindows95();
    const fs::path disk = world.root() / "win95";
    TempSystem::writeText(disk / "MSDOS.SYS", "[Paths]\r\nWinDir=C:\\WINDOWS\r\n");
    world.bitmap(disk / "WINDOWS" / "LOGOW.SYS", logoBitmap(320));
    world.bitmap(disk / "LOGOS" / "RINGS.BMP", logoBitmap(320, 3));
    world.bitmap(disk / "LOGOS" / "DUSK.BMP", logoBitmap(320, 4));
    const fs::path drives = world.program() / "drives";
    fs::create_symlink(disk, drives / "e");
    settings("E:\\LOGOS\\");
    start();
    EXPECT_EQ(session->m().RootDirectory, "E:\\");
    select("RINGS.BMP");
    click("cmdSET_0");
    click("cmdOK");
    ASSERT_TRUE(window->programEnded());
    ASSERT_NE(TempSystem::readText(world.program() / "Tavirel.ini")
                  .find("StartBmpFile = E:\\LOGOS\\RINGS.BMP\r\n"),
              std::string::npos);

    fs::remove(drives / "e");
    fs::create_symlink(disk, drives / "f");
    dialogs = {};
    start();
    EXPECT_EQ(session->m().RootDirectory, "F:\\");
    EXPECT_EQ(find<QLabel>("lblBMP_0")->text(), "");
    EXPECT_EQ(assigned(0), "");
    ASSERT_EQ(window->state().CurrentDir, world.files().ProgramDirectory());
    // The browser on the disk, as the user would go there.
    auto* driveList = find<QComboBox>("drvPATH");
    driveList->setCurrentIndex(driveList->findData(QChar('F')));
    auto* folders = find<DirectoryList>("dirDRIVE");
    int logos = -1;
    for (int row = 0; row < folders->count(); ++row)
        if (folders->item(row)->text().trimmed().compare("LOGOS", Qt::CaseInsensitive) == 0)
            logos = row;
    ASSERT_GE(logos, 0);
    folders->setCurrentRow(logos);
    QTest::keyClick(folders, Qt::Key_Return);
    ASSERT_EQ(window->state().CurrentDir, "F:\\LOGOS\\");
    select("DUSK.BMP");
    click("cmdSET_1");
    click("cmdOK");
    EXPECT_TRUE(window->programEnded());
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0], "LOGO変更|設定が完了しました。");
    EXPECT_EQ(TempSystem::readBytes(disk / "WINDOWS" / "LOGOW.SYS"),
              TempSystem::readBytes(disk / "LOGOS" / "DUSK.BMP"));
    const std::string ini = TempSystem::readText(world.program() / "Tavirel.ini");
    EXPECT_EQ(ini.find("E:\\"), std::string::npos) << ini;
    EXPECT_NE(ini.find("StartBmpFile = \r\n"), std::string::npos) << ini;
}

// Another disk can be chosen at any time from the drive list's menu: it is the installation
// from then on, and the browser goes to it.
TEST_F(InstallationUiTest, AnotherDiskIsChosenFromTheDriveListsMenu) {
    installLogos(320);
    settings("C:\\LOGOS\\");
    fs::create_directories(c / "LOGOS");
    const fs::path tree = world.root() / "tree";
    TempSystem::writeText(tree / "MSDOS.SYS", "[Paths]\r\nWinDir=C:\\WIN95\r\n");
    world.bitmap(tree / "WIN95" / "LOGOW.SYS", logoBitmap(640));
    world.bitmap(tree / "LOGOS" / "DUSK.BMP", logoBitmap(640, 2));
    const fs::path image = images::floppy(world.root() / "other.img");
    images::copyTree(image, 0, tree);
    start(router, mapper);
    EXPECT_EQ(session->m().RootDirectory, "C:\\");
    dialogs.windowsDisks = {image.string()};
    ModalHelper modal;
    modal.onMenu([](QMenu* menu) { clickAction(menu, "別の Windows 95 のディスクを選ぶ..."); });
    contextMenu(find("drvPATH"));
    ASSERT_TRUE(modal.waitDone());
    ASSERT_EQ(dialogs.diskQuestions, 1);
    EXPECT_FALSE(dialogs.diskOffers[0].notFound);
    EXPECT_EQ(session->m().RootDirectory, "D:\\");
    EXPECT_EQ(session->m().WindowsDirectory, "D:\\WIN95\\");
    EXPECT_EQ(window->state().SystemLogoWidth, 640);
    EXPECT_EQ(window->state().CurrentDir, "D:\\LOGOS\\");
    select("DUSK.BMP");
    click("cmdSET_1");
    click("cmdOK");
    EXPECT_TRUE(window->programEnded());
    EXPECT_TRUE(images::readOut(image, 0, "/WIN95/LOGOW.SYS") ==
                TempSystem::readBytes(tree / "LOGOS" / "DUSK.BMP"));
    EXPECT_TRUE(images::fsckClean(image, 0));
    EXPECT_NE(TempSystem::readText(world.program() / "Tavirel.ini")
                  .find("WindowsDisk = D=" + image.string()),
              std::string::npos);
}

// A Windows 95 disk as it installs itself (MSDOS.SYS and a Windows folder, no LOGO.SYS) given
// for the run is the installation without a question.
TEST_F(InstallationUiTest, AFreshWindows95DiskGivenForTheRunIsTakenWithoutAsking) {
    notWindows95();
    settings("C:\\LOGOS\\");
    fs::create_directories(c / "LOGOS");
    const fs::path tree = world.root() / "tree";
    TempSystem::writeText(tree / "MSDOS.SYS", "[Paths]\r\nWinDir=C:\\WINDOWS\r\n");
    world.bitmap(tree / "WINDOWS" / "LOGOW.SYS", logoBitmap(320));
    const fs::path image = images::floppy(world.root() / "fresh.img");
    images::copyTree(image, 0, tree);
    router.mapDrive('E', image.string());
    start(router, mapper);
    EXPECT_EQ(dialogs.diskQuestions, 0);
    EXPECT_EQ(session->m().RootDirectory, "E:\\");
    EXPECT_EQ(session->m().WindowsDirectory, "E:\\WINDOWS\\");
    EXPECT_EQ(window->state().SystemLogoWidth, 320);
}

} // namespace
} // namespace tavirel::test
