// Logos from pictures in the window: drops on the file list and the preview, the file list's
// menu, the dialog's choices, names that exist, and pictures that are not pictures.
#include "files/DriveRouter.h"
#include "files/FileError.h"
#include "pictures/PictureImport.h"
#include "tests/support/DiskImages.h"
#include "tests/support/ErrorCode.h"
#include "tests/support/TestPictures.h"
#include "tests/ui/ModalHelper.h"
#include "tests/ui/UiFixture.h"
#include "ui/ConvertDialog.h"

#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMimeData>
#include <QRadioButton>
#include <QSemaphore>
#include <QSpinBox>
#include <QStyleOptionComboBox>
#include <QThreadPool>
#include <QUrl>
#include <algorithm>

namespace tavirel::test {
namespace {

QImage asQImage(const RgbaImage& image) {
    return QImage(image.pixels.data(), image.width, image.height, image.width * 4,
                  QImage::Format_RGBA8888)
        .copy();
}

// The classic 1 x 1 transparent GIF: Qt reads GIF but cannot write it.
const std::vector<std::uint8_t> kGif = {
    'G',  'I',  'F',  '8',  '9',  'a',  0x01, 0x00, 0x01, 0x00, 0x80, 0x00, 0x00, 0xFF, 0xFF,
    0xFF, 0x00, 0x00, 0x00, 0x21, 0xF9, 0x04, 0x01, 0x00, 0x00, 0x00, 0x00, 0x2C, 0x00, 0x00,
    0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3B};

class ConvertTest : public UiTest {
protected:
    fs::path logos = c / "LOGOS";
    fs::path pictures = world.root() / "pictures";

    void SetUp() override {
        installLogos(320);
        fs::create_directories(logos);
        fs::create_directories(pictures);
        world.bitmap(logos / "old.bmp", logoBitmap(320));
        settings("C:\\LOGOS\\");
    }
    fs::path photo(const std::string& name = "photo.png", int width = 800, int height = 600) {
        const fs::path path = pictures / name;
        EXPECT_TRUE(asQImage(landscapePicture(width, height)).save(QString::fromStdString(path)));
        return path;
    }
    // A drop as the window system delivers it: enter, then drop, with the file's URL.
    bool drop(QWidget* target, const fs::path& file) {
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(file.string()))});
        const QPoint at(10, 10);
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &enter);
        QDropEvent dropped(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &dropped);
        return enter.isAccepted() && dropped.isAccepted();
    }
    // Fills in the dialog as a user would and presses 「保存」.
    static void saveAs(ConvertDialog* dialog, const QString& name) {
        auto* edit = dialog->findChild<QLineEdit*>("txtNAME");
        edit->selectAll();
        QTest::keyClicks(edit, name);
        QTest::mouseClick(dialog->findChild<QPushButton*>("cmdSAVE"), Qt::LeftButton);
    }
    std::string selectedName() const {
        const std::string& file = window->state().SelectedFile;
        return file.substr(file.rfind('\\') + 1);
    }
    // The dialog on its own, for the listed folder, shown.
    std::unique_ptr<ConvertDialog> openDialog(const RgbaImage& picture,
                                              QThreadPool* workers = nullptr) {
        if (!session)
            session = std::make_unique<Session>(world.files(), decodedWidth(world.files()));
        auto dialog =
            std::make_unique<ConvertDialog>(*session, dialogs, "C:\\LOGOS\\", picture,
                                            QStringLiteral("p.bmp"), 320, window.get(), workers);
        dialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        return dialog;
    }
    static bool convertedAll(ConvertDialog& dialog) {
        return QTest::qWaitFor([&] { return !dialog.converting(); }, 10000);
    }
};

// A pool whose one worker is held until the test lets it go: nothing converts before.
class HeldWorker {
public:
    HeldWorker() {
        pool.setMaxThreadCount(1);
        pool.start([this] { gate_.acquire(); });
    }
    ~HeldWorker() { release(); }
    void release() {
        if (!released_) gate_.release();
        released_ = true;
    }
    QThreadPool pool;

private:
    QSemaphore gate_;
    bool released_ = false;
};

TEST_F(ConvertTest, ADropOnTheFileListSavesTheLogoBesideTheOthersAndSelectsIt) {
    start();
    const fs::path file = photo();
    ModalHelper modal;
    QString defaultName;
    modal.onDialog([&](QDialog* d) {
        auto* dialog = qobject_cast<ConvertDialog*>(d);
        ASSERT_NE(dialog, nullptr);
        defaultName = dialog->findChild<QLineEdit*>("txtNAME")->text();
        EXPECT_EQ(dialog->findChild<QLabel*>("lblFOLDER")->text(), "C:\\LOGOS\\");
        EXPECT_TRUE(dialog->findChild<QRadioButton*>("optFILL")->isChecked());
        QTest::mouseClick(dialog->findChild<QPushButton*>("cmdSAVE"), Qt::LeftButton);
    });
    ASSERT_TRUE(drop(files()->viewport(), file));
    ASSERT_TRUE(modal.waitDone());
    EXPECT_EQ(defaultName, "photo.bmp");
    const DecodedLogo logo = decodeLogo(TempSystem::readBytes(logos / "photo.bmp"));
    EXPECT_EQ(logo.width, 320);
    EXPECT_EQ(logo.bitCount, 8);
    EXPECT_EQ(logo.clrImportant, 0);
    EXPECT_EQ(listed(), (std::vector<std::string>{"old.bmp", "photo.bmp"}));
    EXPECT_EQ(files()->currentItem()->text(), "photo.bmp");
    EXPECT_EQ(window->state().SelectedFile, "C:\\LOGOS\\photo.bmp");
    EXPECT_TRUE(shows("imgBMP_0"));
    EXPECT_TRUE(dialogs.shown.empty());
}

// A file manager opens pictures with the program ("Open with"): each goes through the dialog
// in turn once the window runs, and the last one saved is selected.
TEST_F(ConvertTest, PicturesTheProgramIsOpenedWithGoThroughTheDialogInTurn) {
    start();
    const fs::path first = photo("first.png");
    const fs::path second = photo("second.jpg", 640, 480);
    ModalHelper modal;
    std::vector<QString> offered;
    for (int i = 0; i < 2; ++i)
        modal.onDialog([&](QDialog* d) {
            auto* dialog = qobject_cast<ConvertDialog*>(d);
            ASSERT_NE(dialog, nullptr);
            offered.push_back(dialog->findChild<QLineEdit*>("txtNAME")->text());
            QTest::mouseClick(dialog->findChild<QPushButton*>("cmdSAVE"), Qt::LeftButton);
        });
    window->openPictures(
        {QString::fromStdString(first.string()), QString::fromStdString(second.string())});
    EXPECT_TRUE(offered.empty()) << "the dialogs wait until the window runs";
    ASSERT_TRUE(modal.waitDone());
    EXPECT_EQ(offered, (std::vector<QString>{"first.bmp", "second.bmp"}));
    EXPECT_EQ(decodeLogo(TempSystem::readBytes(logos / "first.bmp")).width, 320);
    EXPECT_EQ(decodeLogo(TempSystem::readBytes(logos / "second.bmp")).width, 320);
    std::vector<std::string> names = listed(); // in the folder's own order
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"first.bmp", "old.bmp", "second.bmp"}));
    EXPECT_EQ(window->state().SelectedFile, "C:\\LOGOS\\second.bmp");
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(ConvertTest, TheMenuOfTheFileListOpensAPictureWithLetterboxAndABand) {
    start();
    dialogs.pictures.push_back(photo("menu.jpg", 800, 450).string());
    ModalHelper modal;
    modal.onMenu([](QMenu* menu) { clickAction(menu, "画像から作成..."); });
    modal.onDialog([&](QDialog* d) {
        auto* dialog = qobject_cast<ConvertDialog*>(d);
        ASSERT_NE(dialog, nullptr);
        QTest::mouseClick(dialog->findChild<QRadioButton*>("optLETTERBOX"), Qt::LeftButton);
        auto* back = dialog->findChild<QComboBox*>("cboBACK");
        back->setCurrentIndex(back->findText("白"));
        auto* band = dialog->findChild<QSpinBox*>("spnBAND");
        band->setFocus();
        for (int i = 0; i < 4; ++i) QTest::keyClick(band, Qt::Key_Up); // 8 at a step
        EXPECT_EQ(dialog->options().band, 32);
        EXPECT_EQ(dialog->options().fit, LogoFit::Letterbox);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->converting(); }, 10000));
        QTest::qWait(250); // the band turns in the preview
        const QString shot = QStringLiteral(TAVIREL_SCREENSHOT_DIR) + "/convert-dialog.png";
        EXPECT_TRUE(dialog->grab().save(shot));
        EXPECT_EQ(dialog->findChild<QLabel*>("picPREVIEW")->size(), QSize(320, 240));
        saveAs(dialog, "banded");
    });
    contextMenu(files()->viewport());
    ASSERT_TRUE(modal.waitDone());
    ASSERT_EQ(dialogs.choosers.size(), 1u);
    EXPECT_TRUE(fs::equivalent(dialogs.choosers[0], logos));
    const DecodedLogo logo = decodeLogo(TempSystem::readBytes(logos / "banded.bmp"));
    EXPECT_EQ(logo.clrImportant, 256 - 32);
    // A 16:9 picture between white bars, 50 rows each on the 4:3 screen.
    EXPECT_LE(channelDistance(logo.rgb(160, 10), 0xFFFFFF), 3);
    EXPECT_GT(channelDistance(logo.rgb(160, 60), 0xFFFFFF), 20);
    EXPECT_EQ(selectedName(), "banded.bmp");
    // The window takes it as an animated logo, ready for Test.
    EXPECT_EQ(text("lblANIME"), "有");
    EXPECT_EQ(text("lblCLRIMP_0"), "224");
}

// The chooser starts in the listed folder as the host has it: a folder the program names in
// other letters ("C:\\LOGOS" for "Logos"), and for a folder that has gone, the drive's own.
TEST_F(ConvertTest, TheFileChooserStartsInTheListedFolderAsTheHostNamesIt) {
    struct Case {
        const char* listed; // as the settings remember it
        const char* host;   // the folder on the host
        bool removed;       // the folder is gone before the menu is opened
        fs::path start;     // where the chooser starts
    };
    fs::create_directories(c / "Pics" / "Old");
    const Case cases[] = {
        {"C:\\PICS\\", "Pics", false, c / "Pics"},
        {"C:\\PICS\\OLD\\", "Pics/Old", true, c},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.listed);
        settings(k.listed);
        start();
        if (k.removed) fs::remove(c / k.host);
        dialogs.choosers.clear();
        ModalHelper modal;
        modal.onMenu([](QMenu* menu) { clickAction(menu, "画像から作成..."); });
        contextMenu(files()->viewport());
        ASSERT_TRUE(modal.waitDone());
        ASSERT_EQ(dialogs.choosers.size(), 1u);
        EXPECT_TRUE(fs::equivalent(dialogs.choosers[0], k.start)) << dialogs.choosers[0];
        window.reset();
    }
}

// A folder inside a disk image is one the system's chooser cannot show: the chooser starts in
// the user's pictures folder, else in the home folder.
TEST_F(ConvertTest, TheFileChooserStartsInThePicturesFolderForAFolderInADiskImage) {
    const fs::path home = world.root() / "home";
    fs::create_directories(home / "Pictures");
    fs::create_directories(world.root() / "config"); // no user-dirs.dirs: the default folders
    const QByteArray oldHome = qgetenv("HOME"), oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", QByteArray::fromStdString(home.string()));
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString((world.root() / "config").string()));
    const char letter = world.freeLetter('E');
    const fs::path image = images::floppy(world.root() / "disk.img");
    images::makeDir(image, 0, "/LOGOS");
    images::copyIn(image, 0, logos / "old.bmp", "/LOGOS/OLD.BMP");
    DriveRouter files(world.files(), world.program().string());
    files.mapDrive(letter, image.string());
    settings(dosPath(letter, "LOGOS\\"));
    for (const fs::path& expected : {home / "Pictures", home}) {
        SCOPED_TRACE(expected.string());
        if (expected == home) fs::remove(home / "Pictures");
        start(files);
        ASSERT_EQ(window->state().CurrentDir, dosPath(letter, "LOGOS\\"));
        dialogs.choosers.clear();
        ModalHelper modal;
        modal.onMenu([](QMenu* menu) { clickAction(menu, "画像から作成..."); });
        contextMenu(this->files()->viewport());
        ASSERT_TRUE(modal.waitDone());
        ASSERT_EQ(dialogs.choosers.size(), 1u);
        EXPECT_EQ(fs::path(dialogs.choosers[0]), expected);
        window.reset();
    }
    qputenv("HOME", oldHome);
    qputenv("XDG_CONFIG_HOME", oldConfig);
}

TEST_F(ConvertTest, ADropOnThePreviewAndAnExistingNameIsReplacedOnlyWhenTheUserSaysSo) {
    start();
    const auto before = TempSystem::readBytes(logos / "old.bmp");
    ModalHelper modal;
    modal.onDialog([&](QDialog* d) {
        auto* dialog = qobject_cast<ConvertDialog*>(d);
        dialogs.answers = {false};
        saveAs(dialog, "OLD.BMP");
        EXPECT_TRUE(dialog->isVisible()); // "no" keeps the dialog open with nothing written
        EXPECT_EQ(TempSystem::readBytes(logos / "old.bmp"), before);
        dialogs.answers = {true};
        saveAs(dialog, "old");
    });
    ASSERT_TRUE(drop(find("imgBMP"), photo("old.jpeg")));
    ASSERT_TRUE(modal.waitDone());
    ASSERT_EQ(dialogs.asked.size(), 2u);
    EXPECT_NE(dialogs.asked[0].find("「OLD.BMP」は既にあります。"), std::string::npos);
    EXPECT_NE(TempSystem::readBytes(logos / "old.bmp"), before);
    EXPECT_FALSE(fs::exists(logos / "OLD.BMP"));
    EXPECT_EQ(listed(), std::vector<std::string>{"old.bmp"});
    EXPECT_EQ(selectedName(), "old.bmp");
}

TEST_F(ConvertTest, TheBrowsedSixHundredFortyFormatGivesASixteenColourLogo) {
    installLogos(640);
    world.bitmap(logos / "old.bmp", logoBitmap(640));
    start();
    ModalHelper modal;
    modal.onDialog([&](QDialog* d) {
        auto* dialog = qobject_cast<ConvertDialog*>(d);
        auto* band = dialog->findChild<QSpinBox*>("spnBAND");
        EXPECT_EQ(band->maximum(), 8); // half of the 16 colours at most
        band->setFocus();
        QTest::keyClick(band, Qt::Key_PageUp); // ten steps, held at the top
        QTest::mouseClick(dialog->findChild<QPushButton*>("cmdSAVE"), Qt::LeftButton);
    });
    ASSERT_TRUE(drop(files()->viewport(), photo("wide.png", 1600, 900)));
    ASSERT_TRUE(modal.waitDone());
    const DecodedLogo logo = decodeLogo(TempSystem::readBytes(logos / "wide.bmp"));
    EXPECT_EQ(logo.width, 640);
    EXPECT_EQ(logo.bitCount, 4);
    EXPECT_EQ(logo.clrImportant, 16 - 8);
    EXPECT_EQ(selectedName(), "wide.bmp");
    EXPECT_EQ(text("lblCLRIMP_0"), "8");
}

TEST_F(ConvertTest, ACorruptPictureIsReportedAndNothingIsWritten) {
    start();
    world.writeBytes(pictures / "broken.png", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 1, 2});
    ModalHelper modal;
    modal.onDialog([](QDialog* d) {
        ADD_FAILURE() << "a dialog for a broken picture";
        d->reject();
    });
    ASSERT_TRUE(drop(files()->viewport(), pictures / "broken.png"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialogs.shown.empty(); }, 2000));
    EXPECT_EQ(dialogs.shown,
              std::vector<std::string>{"Tavirel|「broken.png」を画像として読み込めません。"});
    EXPECT_EQ(listed(), std::vector<std::string>{"old.bmp"});
    int entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(logos)) ++entries;
    EXPECT_EQ(entries, 1);
}

TEST_F(ConvertTest, OnlyPictureFilesAreTakenFromADrop) {
    start();
    world.writeText(pictures / "notes.txt", "text");
    EXPECT_FALSE(drop(files()->viewport(), pictures / "notes.txt"));
    QTest::qWait(20);
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(ConvertTest, PicturesOfEveryKindDecodeAndOthersFailWithTheirCode) {
    const QImage picture = asQImage(portraitPicture(64, 48));
    for (const char* format : {"png", "jpg", "bmp"}) {
        const QString path = QString::fromStdString((pictures / "p.").string()) + format;
        ASSERT_TRUE(picture.save(path)) << format;
        EXPECT_EQ(loadPictureFile(path).size(), QSize(64, 48)) << format;
    }
    world.writeBytes(pictures / "p.gif", kGif);
    const RgbaImage gif =
        toRgba(loadPictureFile(QString::fromStdString((pictures / "p.gif").string())));
    ASSERT_EQ(gif.width, 1);
    EXPECT_EQ(gif.pixels[3], 0); // transparent: the converter shows the background there
    ConvertOptions o;
    o.background = 0x123456;
    const DecodedLogo logo = decodeLogo(convertToLogo(gif, o));
    EXPECT_EQ(logo.rgb(100, 100), 0x123456u);

    // Decoding and converting in one call, as the command line does it.
    o.background = 0;
    const DecodedLogo whole =
        decodeLogo(convertPictureFile(QString::fromStdString((pictures / "p.png").string()), o));
    EXPECT_EQ(whole.width, 320);
    EXPECT_EQ(whole.height, 400);

    const auto codeOfLoading = [](const fs::path& path) {
        return codeOf([&] { loadPictureFile(QString::fromStdString(path.string())); });
    };
    EXPECT_EQ(codeOfLoading(pictures / "missing.png"), 53);
    EXPECT_EQ(codeOfLoading(pictures), 75);
    world.writeText(pictures / "text.png", "not a picture");
    EXPECT_EQ(codeOfLoading(pictures / "text.png"), 481);
}

// Clicks and keys are taken while a conversion waits for its worker; only the logo of the
// options last chosen is ever shown, and the dialog is busy until then.
TEST_F(ConvertTest, PicturesConvertOffTheWindowsThreadAndStaleResultsAreDropped) {
    start();
    const RgbaImage picture = landscapePicture(800, 600);
    HeldWorker worker;
    const auto dialog = openDialog(picture, &worker.pool);
    EXPECT_TRUE(dialog->converting());
    EXPECT_EQ(dialog->cursor().shape(), Qt::BusyCursor);
    QTest::mouseClick(dialog->findChild<QRadioButton*>("optLETTERBOX"), Qt::LeftButton);
    auto* band = dialog->findChild<QSpinBox*>("spnBAND");
    band->setFocus();
    QTest::keyClick(band, Qt::Key_Up);
    QTest::keyClick(band, Qt::Key_Up);
    EXPECT_EQ(dialog->options().band, 16);
    EXPECT_TRUE(dialog->logo().empty()); // nothing converted on the window's thread

    worker.release();
    std::vector<std::vector<std::uint8_t>> shown; // each logo the dialog showed, in turn
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            if (!dialog->logo().empty() && (shown.empty() || shown.back() != dialog->logo()))
                shown.push_back(dialog->logo());
            return !dialog->converting();
        },
        10000));
    ASSERT_EQ(shown.size(), 1u); // the first options' logo, stale when it came, never shown
    EXPECT_EQ(shown[0], convertToLogo(picture, dialog->options()));
    EXPECT_EQ(decodeLogo(shown[0]).clrImportant, 256 - 16);
    EXPECT_NE(dialog->cursor().shape(), Qt::BusyCursor);
}

// 「保存」 while the worker has not even started writes the logo of the options shown.
TEST_F(ConvertTest, SaveWritesTheLogoOfTheOptionsShownWhileAConversionWaits) {
    start();
    const RgbaImage picture = landscapePicture(640, 360);
    HeldWorker worker;
    const auto dialog = openDialog(picture, &worker.pool);
    QTest::mouseClick(dialog->findChild<QRadioButton*>("optLETTERBOX"), Qt::LeftButton);
    saveAs(dialog.get(), "waited");
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    ConvertOptions letterbox;
    letterbox.fit = LogoFit::Letterbox;
    EXPECT_EQ(TempSystem::readBytes(logos / "waited.bmp"), convertToLogo(picture, letterbox));
}

// Qt's colour chooser behind the margin's button: any colour, and black and white from the list.
TEST_F(ConvertTest, TheMarginTakesAnyColourFromTheColourChooser) {
    start();
    const auto dialog = openDialog(landscapePicture(800, 450)); // 16:9: bars on the 4:3 screen
    QTest::mouseClick(dialog->findChild<QRadioButton*>("optLETTERBOX"), Qt::LeftButton);
    const auto choose = [&](const char* html) {
        QTest::mouseClick(dialog->findChild<QPushButton*>("cmdBACKCOLOR"), Qt::LeftButton);
        auto* chooser = dialog->findChild<QColorDialog*>("dlgBACKCOLOR");
        ASSERT_NE(chooser, nullptr);
        ASSERT_TRUE(chooser->isVisible());
        QLineEdit* field = nullptr; // the HTML colour field, found by its label
        for (QLabel* label : chooser->findChildren<QLabel*>())
            if (label->text() == "&HTML:") field = qobject_cast<QLineEdit*>(label->buddy());
        ASSERT_NE(field, nullptr);
        field->selectAll();
        QTest::keyClicks(field, html);
        QTest::mouseClick(chooser->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok),
                          Qt::LeftButton);
        ASSERT_TRUE(convertedAll(*dialog));
    };
    const auto bar = [&] { return decodeLogo(dialog->logo()).rgb(160, 10); };
    auto* list = dialog->findChild<QComboBox*>("cboBACK");

    choose("#3366cc");
    EXPECT_EQ(dialog->options().background, 0x3366CCu);
    EXPECT_EQ(list->currentText(), "選んだ色");
    EXPECT_LE(channelDistance(bar(), 0x3366CC), 3);
    QStyleOptionComboBox field; // the new entry is shown whole beside its colour
    field.initFrom(list);
    EXPECT_LE(list->fontMetrics().horizontalAdvance(list->currentText()) + list->iconSize().width(),
              list->style()
                  ->subControlRect(QStyle::CC_ComboBox, &field, QStyle::SC_ComboBoxEditField, list)
                  .width());
    QTest::qWait(50); // the preview's pixmap is painted
    EXPECT_TRUE(
        dialog->grab().save(QStringLiteral(TAVIREL_SCREENSHOT_DIR) + "/convert-dialog-colour.png"));
    list->setCurrentIndex(list->findText("白"));
    ASSERT_TRUE(convertedAll(*dialog));
    EXPECT_LE(channelDistance(bar(), 0xFFFFFF), 3);
    choose("#000000"); // black is the list's own
    EXPECT_EQ(list->currentText(), "黒");
    EXPECT_EQ(list->count(), 3);
    EXPECT_LE(channelDistance(bar(), 0x000000), 3);
    choose("#c04020");
    EXPECT_EQ(list->count(), 3); // one entry for the colour chosen, whichever it is
    EXPECT_LE(channelDistance(bar(), 0xC04020), 3);
}

// The names the screens' originals are kept under: a question that says so, before a copy
// exists too; "no" writes nothing. Elsewhere the same names are ordinary files.
TEST_F(ConvertTest, ANameAScreensOriginalIsKeptUnderIsWrittenOnlyWhenTheUserSaysSo) {
    struct Case {
        const char* folder;
        fs::path dir;
        const char* typed;
        const char* stored;   // the file's name on the drive
        const char* question; // empty: none
    };
    const fs::path windows = c / "WINDOWS";
    const Case cases[] = {
        {"C:\\WINDOWS\\", windows, "LOGOW", "logow.bmp",
         "「LOGOW.bmp」は「しばらくお待ち下さい」の元のロゴを控えたものです。"},
        {"C:\\WINDOWS\\", windows, "logos", "logos.bmp",
         "「logos.bmp」は「電源を切る準備ができました」の元のロゴを控える名前です。"},
        {"C:\\", c, "Logo.BMP", "logo.bmp",
         "「Logo.BMP」は「起動時の画面」の元のロゴを控えたものです。"},
        {"C:\\LOGOS\\", logos, "logow", "logow.bmp", ""},
    };
    const std::vector<std::uint8_t> original = encodeBitmap(marked(0x123456));
    for (const Case& k : cases) {
        SCOPED_TRACE(k.typed);
        world.writeBytes(windows / "logow.bmp", original);
        fs::remove(windows / "logos.bmp");
        world.writeBytes(c / "logo.bmp", original);
        fs::remove(logos / "logow.bmp");
        const bool existed = fs::exists(k.dir / k.stored);
        settings(k.folder);
        window.reset();
        dialogs.asked.clear();
        start();
        ModalHelper modal;
        modal.onDialog([&](QDialog* d) {
            auto* dialog = qobject_cast<ConvertDialog*>(d);
            if (*k.question) {
                dialogs.answers = {false};
                saveAs(dialog, k.typed);
                EXPECT_TRUE(dialog->isVisible());
                EXPECT_EQ(fs::exists(k.dir / k.stored), existed);
                if (existed) {
                    EXPECT_EQ(TempSystem::readBytes(k.dir / k.stored), original);
                }
            }
            dialogs.answers = {true};
            saveAs(dialog, k.typed);
        });
        ASSERT_TRUE(drop(files()->viewport(), photo()));
        ASSERT_TRUE(modal.waitDone());
        if (*k.question) {
            ASSERT_EQ(dialogs.asked.size(), 2u);
            EXPECT_NE(dialogs.asked[0].find(k.question), std::string::npos) << dialogs.asked[0];
            EXPECT_EQ(dialogs.asked[1], dialogs.asked[0]);
        } else {
            EXPECT_TRUE(dialogs.asked.empty());
        }
        EXPECT_EQ(decodeLogo(TempSystem::readBytes(k.dir / k.stored)).width, 320);
        EXPECT_NE(TempSystem::readBytes(k.dir / k.stored), original);
    }
}

// Typing "REAL" over real.bmp replaces real.bmp: the drive matches names ignoring case, and
// the window selects the file under the name the drive keeps.
TEST_F(ConvertTest, TheSavedLogoIsSelectedUnderTheNameTheDriveKeeps) {
    world.bitmap(logos / "real.bmp", logoBitmap(320));
    const auto before = TempSystem::readBytes(logos / "real.bmp");
    start();
    ModalHelper modal;
    modal.onDialog([&](QDialog* d) {
        dialogs.answers = {true};
        saveAs(qobject_cast<ConvertDialog*>(d), "REAL");
    });
    ASSERT_TRUE(drop(files()->viewport(), photo()));
    ASSERT_TRUE(modal.waitDone());
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_NE(dialogs.asked[0].find("「REAL.bmp」は既にあります。"), std::string::npos);
    EXPECT_NE(TempSystem::readBytes(logos / "real.bmp"), before);
    std::vector<std::string> names = listed(); // in the folder's order, which the save changed
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"old.bmp", "real.bmp"}));
    EXPECT_EQ(selectedName(), "real.bmp");
    ASSERT_NE(files()->currentItem(), nullptr);
    EXPECT_EQ(files()->currentItem()->text(), "real.bmp");
}

} // namespace
} // namespace tavirel::test
