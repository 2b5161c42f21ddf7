// Logos from pictures in the window: drops on the file list and the preview, the file list's
// menu, the dialog's choices, names that exist, and pictures that are not pictures.
#include "core/FileError.h"
#include "pictures/PictureImport.h"
#include "tests/support/TestPictures.h"
#include "tests/ui/ModalHelper.h"
#include "tests/ui/UiFixture.h"
#include "ui/ConvertDialog.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMimeData>
#include <QRadioButton>
#include <QSpinBox>
#include <QUrl>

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

    const auto codeOf = [](const fs::path& path) {
        try {
            loadPictureFile(QString::fromStdString(path.string()));
        } catch (const FileError& e) {
            return e.code();
        }
        return 0;
    };
    EXPECT_EQ(codeOf(pictures / "missing.png"), 53);
    EXPECT_EQ(codeOf(pictures), 75);
    world.writeText(pictures / "text.png", "not a picture");
    EXPECT_EQ(codeOf(pictures / "text.png"), 481);
}

} // namespace
} // namespace tavirel::test
