// The window in English, on the real widgets: every text translated, nothing clipped, the
// layout where the Japanese window has it.
#include "files/DriveRouter.h"
#include "tests/support/TestPictures.h"
#include "tests/ui/ModalHelper.h"
#include "tests/ui/UiFixture.h"
#include "ui/BootView.h"
#include "ui/ConvertDialog.h"
#include "ui/DirectoryList.h"
#include "ui/Language.h"
#include "ui/Program.h"
#include "ui/frmABOUTS.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontInfo>
#include <QMessageBox>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTimer>
#include <QTranslator>

namespace tavirel::test {
namespace {

// Kana (full and half width), CJK ideographs and punctuation, and the full-width forms.
bool isJapanese(QChar c) {
    // A QChar is one UTF-16 unit, so an ideograph stored as a surrogate pair is not matched. For
    // example 有 (U+6709) falls in the third range and the half-width ﾊ (U+FF8A) in the last.
    const char16_t u = c.unicode();
    return (u >= 0x3000 && u <= 0x30FF) || (u >= 0x3400 && u <= 0x4DBF) ||
           (u >= 0x4E00 && u <= 0x9FFF) || (u >= 0xFF00 && u <= 0xFFEF);
}
bool hasJapanese(const QString& text) {
    return std::any_of(text.begin(), text.end(), isJapanese);
}
bool hasJapanese(const std::string& text) {
    // Recorded dialog messages are std::string and are read as UTF-8 here. An empty text counts as
    // having no Japanese.
    return hasJapanese(QString::fromStdString(text));
}

// The text of every control under `root` that the user can read, by control: captions, tool
// tips, titles and the entries of the drive list.
std::vector<std::pair<QString, QString>> readableTexts(QWidget* root) {
    std::vector<std::pair<QString, QString>> texts;
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    // findChildren leaves out the widget it is called on, so the root is added by hand to have its
    // own title and tool tip read.
    widgets.prepend(root);
    for (QWidget* w : widgets) {
        const QString name = w->objectName();
        if (auto* label = qobject_cast<QLabel*>(w)) texts.emplace_back(name, label->text());
        if (auto* button = qobject_cast<QAbstractButton*>(w))
            texts.emplace_back(name, button->text());
        if (auto* combo = qobject_cast<QComboBox*>(w))
            for (int i = 0; i < combo->count(); ++i) texts.emplace_back(name, combo->itemText(i));
        // Added for all widgets, even with an empty tip, which passes the check. A tip that has to
        // exist needs a test of its own.
        texts.emplace_back(name + " (tip)", w->toolTip());
        if (w->isWindow()) texts.emplace_back(name + " (title)", w->windowTitle());
    }
    return texts;
}

void expectNoJapanese(QWidget* root) {
    // A failed expectation does not end the loop, so one run names all the texts still in
    // Japanese.
    for (const auto& [name, text] : readableTexts(root))
        EXPECT_FALSE(hasJapanese(text)) << name.toStdString() << ": " << text.toStdString();
}

// Whether each caption fits its control as drawn: a label's lines within its contents (a
// wrapping label's lines within its height too), a button's within the contents rectangle its
// style draws the caption in, a drive entry within the combo box's field. The height of a
// one-line caption is the form's and the font's, the same in both languages (the 12-pixel
// labels of the animation row hold the 13-pixel line, descent and all, as the Japanese do), so
// only the width is the translation's to keep. Numbers are the same in every language.
void expectEverythingFits(QWidget* root) {
    for (QLabel* label : root->findChildren<QLabel*>()) {
        bool number = false;
        // toInt sets the flag when the whole text is a number, so "200" is skipped while "Off" is
        // measured.
        label->text().toInt(&number);
        if (label->text().isEmpty() || number) continue;
        const QFontMetrics fm = label->fontMetrics();
        // The label's margin is taken off on both sides: contents 100 wide with a margin of 2
        // leave 96 for the text.
        const QRect area = label->contentsRect().adjusted(label->margin(), label->margin(),
                                                          -label->margin(), -label->margin());
        const std::string what =
            label->objectName().toStdString() + ": " + label->text().toStdString();
        if (label->wordWrap()) {
            // The text is wrapped at the real width with almost unlimited height, so the result
            // tells how tall the label would have to be. A single word too long to break shows up
            // as excess width.
            const QRect needed = fm.boundingRect(
                QRect(0, 0, area.width(), 10000),
                static_cast<int>(Qt::TextWordWrap | label->alignment()), label->text());
            EXPECT_LE(needed.width(), area.width()) << what;
            EXPECT_LE(needed.height(), area.height()) << what;
        } else {
            // Line by line; a label that names a control's mnemonic does not draw its mark.
            QString shown = label->text();
            // The mark is hidden only when the label has a buddy. Without one the ampersand is
            // drawn and has to be counted in the width.
            if (label->buddy()) shown.remove('&');
            for (const QString& line : shown.split('\n'))
                EXPECT_LE(fm.horizontalAdvance(line), area.width()) << what;
        }
    }
    for (QPushButton* button : root->findChildren<QPushButton*>()) {
        if (button->text().isEmpty()) continue;
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        // A style may reserve room for the frame of a default button, which narrows the contents,
        // so both flags must match the real button.
        if (button->autoDefault()) option.features |= QStyleOptionButton::AutoDefaultButton;
        if (button->isDefault()) option.features |= QStyleOptionButton::DefaultButton;
        const QRect contents =
            button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        QString shown = button->text();
        shown.remove('&'); // the mnemonic's mark is not drawn
        const QFontMetrics fm = button->fontMetrics();
        const std::string what = button->objectName().toStdString() + ": " + shown.toStdString();
        EXPECT_LE(fm.horizontalAdvance(shown), contents.width()) << what;
        // The height is held against the whole button, not against the contents rectangle used for
        // the width.
        EXPECT_LE(fm.height(), button->height()) << what;
    }
    for (QComboBox* combo : root->findChildren<QComboBox*>()) {
        QStyleOptionComboBox option;
        option.initFrom(combo);
        // The edit field leaves out the drop-down arrow, so an entry has to fit in less than the
        // full width of the box.
        const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                           QStyle::SC_ComboBoxEditField, combo);
        // All entries are measured, not just the current one, because the user can select any of
        // them.
        for (int i = 0; i < combo->count(); ++i)
            EXPECT_LE(combo->fontMetrics().horizontalAdvance(combo->itemText(i)), field.width())
                << combo->itemText(i).toStdString();
    }
}

// The English translation and font are installed for each test and taken away after it, so
// that the Japanese window of the other test programs stays as it is.
class EnglishTest : public UiTest {
protected:
    QTranslator english;
    QFont japaneseFont = QApplication::font();

    void SetUp() override {
        ASSERT_TRUE(loadTranslation(english, Language::English));
        ASSERT_TRUE(QCoreApplication::installTranslator(&english));
        useEnglishFont();
    }
    void TearDown() override {
        window.reset();
        QCoreApplication::removeTranslator(&english);
        QApplication::setFont(japaneseFont);
    }
    // Every message shown or question asked so far, title and text.
    void expectEnglishMessages() const {
        for (const auto* said : {&dialogs.shown, &dialogs.asked})
            for (const std::string& message : *said) EXPECT_FALSE(hasJapanese(message)) << message;
    }
    void screenshot(QWidget& w, const char* name) {
        const QString path = QStringLiteral(TAVIREL_SCREENSHOT_DIR "/") + name;
        EXPECT_TRUE(w.grab().save(path)) << name;
    }
};

// What `text` looks like in `font`, black on white: its ink, wherever the font puts it.
QImage drawn(const QString& text, const QFont& font) {
    QImage image(48, 24, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // Whole pixels from a whole-pixel origin, so that the same glyph gives the same ink.
        QFont plain = font;
        plain.setStyleStrategy(QFont::NoAntialias);
        QPainter painter(&image);
        painter.setFont(plain);
        painter.setPen(Qt::black);
        painter.drawText(QPoint(4, 18), text);
    }
    QRect ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255)) ink |= QRect(x, y, 1, 1);
    return image.copy(ink);
}

// Whether the ink is a backslash: a thin stroke from the top left down to the bottom right,
// no row more than two pixels wide (a ¥ has its bars and its two arms).
bool looksLikeABackslash(const QImage& ink) {
    int previous = -1;
    for (int y = 0; y < ink.height(); ++y) {
        int left = -1, right = -1;
        for (int x = 0; x < ink.width(); ++x)
            if (ink.pixel(x, y) != qRgb(255, 255, 255)) {
                if (left < 0)
                    left = x;
                else if (right + 1 != x)
                    return false; // a gap: two strokes
                right = x;
            }
        if (left < 0 || right - left > 1 || left < previous) return false;
        previous = left;
    }
    return ink.height() > 4 && previous > 1;
}

// Paths show their backslash in English ("c:\", "C:\LOGOS\"), where the Japanese font draws
// 0x5C as the ¥ a Japanese Windows shows; Japanese names are still drawn in the Japanese font.
TEST_F(EnglishTest, PathsShowABackslashAndJapaneseNamesTheirCharacters) {
    installLogos(320);
    fs::create_directories(c / "LOGOS");
    world.bitmap(c / "LOGOS" / "ロゴ.bmp", logoBitmap(320));
    settings("C:\\LOGOS\\");
    start();
    const QString backslash = QStringLiteral("\\"), yen = QString::fromUtf8("¥");
    ASSERT_FALSE(looksLikeABackslash(drawn(backslash, japaneseFont)))
        << "the Japanese window's font shows 0x5C as ¥";
    ASSERT_FALSE(looksLikeABackslash(drawn(yen, QApplication::font())));
    const auto* folders = find<DirectoryList>("dirDRIVE");
    ASSERT_GT(folders->count(), 1);
    EXPECT_EQ(folders->item(0)->text(), "c:\\");
    EXPECT_EQ(files()->item(0)->text(), QString::fromUtf8("ロゴ.bmp"));
    for (const QWidget* shown :
         {static_cast<const QWidget*>(find<QComboBox>("drvPATH")),
          static_cast<const QWidget*>(folders), static_cast<const QWidget*>(files())}) {
        SCOPED_TRACE(shown->objectName().toStdString());
        const QFont font = shown->font();
        EXPECT_EQ(QFontInfo(font).family(), englishFont().families().front());
        EXPECT_TRUE(looksLikeABackslash(drawn(backslash, font)));
        // Kana the English family lacks come from the Japanese one, not as empty boxes.
        QFont japanese = japaneseFont;
        japanese.setPixelSize(font.pixelSize());
        EXPECT_EQ(drawn(QString::fromUtf8("ロゴ"), font),
                  drawn(QString::fromUtf8("ロゴ"), japanese));
    }
}

TEST_F(EnglishTest, TheWindowAtStartSpeaksEnglishAndEveryCaptionFits) {
    installLogos(320);
    world.bitmap(c / "LOGOS" / "a.bmp", logoBitmap(320));
    world.danglingDrive('D'); // its entry says it is not ready
    settings("C:\\LOGOS\\");
    start();
    // clang-format off
    const std::pair<const char*, const char*> captions[] = {
        {"Label1_0", "Start screen"}, {"Label1_1", "Please wait"}, {"Label1_2", "OK to turn off"},
        {"label9", "Cycling"}, {"lblANIME", "Off"}, {"lblCLRIMP_1", "Colours"},
        {"cmdOK", "Apply"}, {"cmdESC", "Quit"}, {"cmdABOUTS", "About"},
        {"cmdWRITE", "Set"}, {"cmdTEST", "Test"}, {"cmdSTOP", "Stop"},
    };
    // clang-format on
    for (const auto& [name, caption] : captions) {
        QWidget* w = find(name);
        // The table may name labels and push buttons only, as whatever is not a label is read as a
        // push button.
        const QString text = qobject_cast<QLabel*>(w) ? qobject_cast<QLabel*>(w)->text()
                                                      : qobject_cast<QPushButton*>(w)->text();
        EXPECT_EQ(text.toStdString(), caption) << name;
    }
    EXPECT_EQ(find<QComboBox>("drvPATH")->itemText(1), "d: (not ready)");
    // The check for Japanese would pass on an empty tip, so its presence is tested separately.
    EXPECT_FALSE(find("cmdBACK")->toolTip().isEmpty());
    expectNoJapanese(window.get());
    expectEverythingFits(window.get());
    // The captions have to fit the form as it is: a translation may not make the window grow.
    EXPECT_EQ(window->size(), frmMAIN::clientSize());
    screenshot(*window, "frmMAIN-start-en.png");
}

TEST_F(EnglishTest, ASelectionAndThePreviewPanelSpeakEnglishAndFit) {
    startWith(320, 200);
    // Gives the event loop a moment to deliver pending layout and paint events before the captions
    // are measured and the window is grabbed.
    QTest::qWait(20);
    EXPECT_TRUE(find("picPALET")->isVisible());
    EXPECT_EQ(text("lblANIME"), "On");
    EXPECT_EQ(text("lblCLRIMP_0"), "200");
    expectNoJapanese(window.get());
    expectEverythingFits(window.get());
    screenshot(*window, "frmMAIN-selected-en.png");
    find<QScrollBar>("hsbPALET")->setValue(0);
    EXPECT_EQ(text("lblANIME"), "Off");
}

// The menus of the preview and of the slots, and the boot view they open, in English.
TEST_F(EnglishTest, TheBootViewsEntryAndTheViewSpeakEnglish) {
    installLogos(320);
    fs::remove(c / "WINDOWS" / "LOGOS.SYS");
    world.bitmap(c / "LOGOS" / "a.bmp", logoBitmap(320, 40));
    settings("C:\\LOGOS\\");
    start();
    select("a.bmp");
    QWidget* preview = find("imgBMP");
    // The deepest child at the centre, which is what a real right-click would hit. It may be an
    // image lying on the preview rather than the preview itself.
    QWidget* underMouse = preview->childAt(preview->rect().center());
    for (QWidget* w : {preview, find("imgCRT_1")})
        EXPECT_EQ(w->toolTip(),
                  "Double-click, or right-click for the menu, to simulate the boot screen.");
    for (QWidget* w : {underMouse, find("imgCRT_0"), find("Label1_1")}) {
        SCOPED_TRACE(w->objectName().toStdString());
        std::vector<QString> entries;
        ModalHelper modal;
        // The handler is set before the menu is opened, since an open menu runs its own event loop
        // and the call that opens it does not return until it is closed.
        modal.onMenu([&](QMenu* menu) {
            for (QAction* a : menu->actions()) entries.push_back(a->text());
            QTest::keyClick(menu, Qt::Key_Escape);
        });
        contextMenu(w);
        ASSERT_TRUE(modal.waitDone());
        for (const QString& entry : entries)
            EXPECT_FALSE(hasJapanese(entry)) << entry.toStdString();
        // Also guards against an empty menu, for which the loop above would have nothing to object
        // to.
        EXPECT_NE(std::find(entries.begin(), entries.end(), "Simulate the boot screen"),
                  entries.end());
    }
    // The shutdown without a power-off logo ends on the machine's sentence, in English.
    ModalHelper modal;
    modal.onMenu([&](QMenu* menu) { clickAction(menu, "Simulate the boot screen"); });
    contextMenu(find("imgCRT_2"));
    ASSERT_TRUE(modal.waitDone());
    BootView* view = window->bootView();
    // The view is used through this pointer below, so the test cannot go on without it.
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(hasJapanese(view->windowTitle())) << view->windowTitle().toStdString();
    EXPECT_EQ(view->renderer().safeText(),
              QStringLiteral("It's now safe to turn off your computer."));
    // One key press moves the shutdown on to its last frame, the sentence drawn as text.
    QTest::keyClick(view, Qt::Key_Space);
    EXPECT_EQ(view->shownFrame(), (BootFrame{BootScreen::SafeText, 0}));
    QTest::keyClick(view, Qt::Key_Escape);
    // After Escape the window is asked again instead of the old pointer, which may no longer be
    // valid.
    EXPECT_EQ(window->bootView(), nullptr);
    expectEnglishMessages();
}

TEST_F(EnglishTest, TheAboutBoxSpeaksEnglishAndKeepsItsSize) {
    start();
    bool ran = false;
    // Queued before the click because the box is modal: the timer fires inside the box's own event
    // loop, while the click is still waiting.
    QTimer::singleShot(0, [&] {
        auto* about = qobject_cast<frmABOUTS*>(QApplication::activeModalWidget());
        ASSERT_NE(about, nullptr);
        // Set after the assertion, which on failure leaves just this lambda. The check after the
        // click then shows that the box was not examined.
        ran = true;
        EXPECT_EQ(about->windowTitle(), "About this program");
        // The box has the same fixed size in both languages, so longer English texts have to fit
        // into it.
        EXPECT_EQ(about->size(), QSize(236, 142));
        QStringList texts;
        for (const QLabel* l : about->findChildren<QLabel*>()) texts << l->text();
        EXPECT_TRUE(texts.contains("December 2026")) << texts.join('|').toStdString();
        expectNoJapanese(about);
        expectEverythingFits(about);
        screenshot(*about, "frmABOUTS-en.png");
        // Ends the modal loop. Without it the click on About would not return.
        about->okButton()->click();
    });
    click("cmdABOUTS");
    EXPECT_TRUE(ran);
}

TEST_F(EnglishTest, ApplyReportsInEnglish) {
    installLogos(640);
    world.bitmap(c / "LOGOS" / "a.bmp", logoBitmap(640));
    settings("C:\\LOGOS\\");
    TempSystem::setReadOnly(c / "WINDOWS" / "LOGOW.SYS");
    start();
    select("a.bmp");
    click("cmdSET_0");
    click("cmdSET_1");
    click("cmdOK");
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0], "Change logos|The logo of these screens could not be changed:\n"
                                "Please wait: C:\\WINDOWS\\logow.sys (code 75)");
    TempSystem::setReadOnly(c / "WINDOWS" / "LOGOW.SYS", false);
    click("cmdOK");
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[1], "Change logos|The logos have been changed.");
    expectEnglishMessages();
    EXPECT_TRUE(window->programEnded());
}

TEST_F(EnglishTest, SettingsThatCannotBeWrittenAreReportedInEnglish) {
    installLogos(640);
    world.bitmap(c / "LOGOS" / "a.bmp", logoBitmap(640));
    settings("C:\\LOGOS\\");
    // Done after the settings have been written, as this is the same file, and before Apply tries
    // to write it.
    TempSystem::setReadOnly(world.program() / "Tavirel.ini");
    start();
    select("a.bmp");
    click("cmdSET_1");
    click("cmdOK");
    // The logos are already in place when the settings fail, so one message reports both results.
    // The program stays open, unlike after a full success.
    EXPECT_EQ(dialogs.shown,
              std::vector<std::string>{"Change logos|The logos were changed.\nThe settings file " +
                                       world.files().ProgramDirectory() +
                                       "Tavirel.ini could not be written (code 75)."});
    expectEnglishMessages();
    EXPECT_FALSE(window->programEnded());
}

TEST_F(EnglishTest, TheWindows95DiskQuestionSpeaksEnglishAndFits) {
    // The real dialogs are used here, not the recording ones of the fixture, because the buttons
    // and layout of the box itself are under test.
    QtDialogs real;
    bool ran = false;
    QTimer::singleShot(0, [&] {
        QWidget* box = QApplication::activeModalWidget();
        ASSERT_NE(box, nullptr);
        ran = true;
        EXPECT_EQ(box->windowTitle(), "Windows 95 disk");
        EXPECT_EQ(box->findChild<QLabel*>("question")->text(),
                  "No Windows 95 disk was found.\nChoose the drive that holds Windows 95.\n"
                  "Or choose the folder or the disk image that holds it.");
        QStringList buttons;
        for (const QPushButton* b : box->findChildren<QPushButton*>()) buttons << b->text();
        // Sorted so that the order in which the box creates its buttons does not matter. The
        // ampersand sorts before letters, which puts "&Use this drive" first and "Choose
        // &folder..." before "Choose disk &image...".
        buttons.sort();
        EXPECT_EQ(buttons, (QStringList{"&Use this drive", "Cancel", "Choose &folder...",
                                        "Choose disk &image..."}));
        expectNoJapanese(box);
        expectEverythingFits(box);
        screenshot(*box, "windows-disk-en.png");
        QTest::keyClick(box, Qt::Key_Escape);
    });
    WindowsDiskOffer offer;
    offer.drives = {{'C', "C:\\", true, "WIN95"}};
    // Both are switched on so that the two Choose buttons appear and their captions are covered
    // too.
    offer.folders = offer.images = true;
    // Escape cancels the question, and a cancelled choice comes back with drive 0 instead of a
    // letter.
    EXPECT_EQ(real.chooseWindowsDisk(offer).drive, 0);
    EXPECT_TRUE(ran);
}

// A file given as the Windows 95 disk that is no disk image is named once, with the reason,
// in English alone.
TEST_F(EnglishTest, AFileThatIsNoDiskIsNamedOnceWithTheReason) {
    fs::remove(msdosSys);
    world.writeText(c / "WINDOWS" / "explorer.exe", "MZ"); // another Windows's folder
    const fs::path zip =
        TempSystem::writeText(world.root() / "logos.zip", "PK\x03\x04" + std::string(2000, '\0'));
    DriveRouter router(world.files(), world.program().string());
    dialogs.windowsDisks = {zip.string()};
    start(router, [&](char letter, const std::string& path) { router.mapDrive(letter, path); });
    EXPECT_EQ(dialogs.diskQuestions, 2);
    EXPECT_EQ(dialogs.shown,
              std::vector<std::string>{"Tavirel|" + zip.string() +
                                       " cannot be used as a disk: no FAT file system or "
                                       "partition table was found; a drive image must be a disk "
                                       "image (raw, VHD, VDI, qcow2, VMDK or VHDX) with a FAT "
                                       "file system (code 71)"});
}

TEST_F(EnglishTest, TheReadOnlyQuestionAndAnErrorSpeakEnglish) {
    startWith(640, 3);
    TempSystem::setReadOnly(animated);
    find<QScrollBar>("hsbPALET")->setValue(0);
    dialogs.answers = {false};
    click("cmdWRITE");
    EXPECT_EQ(dialogs.asked,
              std::vector<std::string>{"Change palette|The file is read-only. Make it writable?"});
    // The refusal has left the count at 0 still pending, so the same button tries again and now
    // meets a missing file.
    fs::remove(animated);
    click("cmdWRITE");
    EXPECT_EQ(dialogs.shown, std::vector<std::string>{"Tavirel|Error (code 53)"});
    expectEnglishMessages();
}

TEST_F(EnglishTest, AFileThatCannotBeUsedIsReportedInEnglish) {
    installLogos(640);
    world.bitmap(c / "LOGOS" / "toomany.bmp", logoBitmap(640, 20));
    world.bitmap(c / "LOGOS" / "anim.bmp", logoBitmap(640, 12));
    // A directory under the name of a frame cannot be written as a file, which brings about code
    // 75.
    fs::create_directories(world.program() / "_Dmy5.bmp"); // the frames cannot be made
    world.bitmap(c / "LOGOS" / "xx.bmp", logoBitmap(640, 0));
    // Starts from a valid picture and alters one byte, so the signature is the sole reason for the
    // refusal.
    auto notAPicture = TempSystem::readBytes(c / "LOGOS" / "xx.bmp");
    notAPicture[0] = 'X'; // the format test does not look at the signature; the decoder does
    world.writeBytes(c / "LOGOS" / "xx.bmp", notAPicture);
    settings("C:\\LOGOS\\");
    start();
    const std::pair<const char*, const char*> cases[] = {
        {"xx.bmp", "\"xx.bmp\" cannot be used.\nIt cannot be read as a picture."},
        {"toomany.bmp", "\"toomany.bmp\" cannot be used.\nIts colour count 20 is not between 0 "
                        "and 16."},
        {"anim.bmp", "\"anim.bmp\" cannot be used.\nThe frames of its animation cannot be made "
                     "(code 75)."},
    };
    for (const auto& [name, message] : cases) {
        // Cleared for each file, so that the comparison also proves that one selection gives
        // exactly one message.
        dialogs.shown.clear();
        select(name);
        EXPECT_EQ(dialogs.shown, std::vector<std::string>{std::string("Tavirel|") + message});
        // Two of these files have a count above zero, yet a picture that cannot be used does not
        // count as animated.
        EXPECT_EQ(text("lblANIME"), "Off");
        expectEnglishMessages();
    }
    expectNoJapanese(window.get());
}

TEST_F(EnglishTest, TheProgramsOwnBoxesSpeakEnglish) {
    QtDialogs real;
    bool ran = false;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        ran = true;
        QStringList buttons;
        for (const QAbstractButton* b : box->buttons()) buttons << b->text();
        // The question and title are passed in already in English below, so it is these buttons
        // that show the translation at work.
        EXPECT_EQ(buttons, (QStringList{"&Yes", "&No"}));
        EXPECT_EQ(box->defaultButton()->text(), "&Yes");
        expectNoJapanese(box);
        expectEverythingFits(box);
        screenshot(*box, "question-en.png");
        // A message box accepts the letter of a mnemonic without Alt, so this also proves that Y
        // belongs to Yes.
        QTest::keyClick(box, Qt::Key_Y);
    });
    EXPECT_TRUE(real.askYesNo("The file is read-only. Make it writable?", "Change palette"));
    EXPECT_TRUE(ran);

    // The flag is shared by both boxes and would otherwise still be true from the first.
    ran = false;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        ran = true;
        // A fatal check, because the next line takes the first button and needs the list not to be
        // empty.
        ASSERT_EQ(box->buttons().size(), 1);
        EXPECT_EQ(box->buttons().front()->text(), "OK");
        EXPECT_EQ(box->text(), "Error (code 53)");
        expectNoJapanese(box);
        screenshot(*box, "message-en.png");
        QTest::keyClick(box, Qt::Key_Return);
    });
    real.showMessage(errorText(53), "Tavirel");
    EXPECT_TRUE(ran);
}

TEST_F(EnglishTest, TheConvertDialogSpeaksEnglishAndItsCaptionsFit) {
    start();
    ConvertDialog dialog(*session, dialogs, "C:\\LOGOS\\", landscapePicture(800, 450),
                         QStringLiteral("photo.bmp"), 320, window.get());
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.converting(); }, 10000));
    EXPECT_EQ(dialog.windowTitle(), "Logo from a picture");
    expectNoJapanese(&dialog);
    expectEverythingFits(&dialog);
    screenshot(dialog, "convert-dialog-en.png");
}

} // namespace
} // namespace tavirel::test
