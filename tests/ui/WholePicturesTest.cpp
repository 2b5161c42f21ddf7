// A logo bitmap cut short is refused wherever the window decodes one: when the installed format
// is measured, in a screen's preview at start-up and on selection in the file list. It is never
// shown with rows of whatever memory the decoder left.
#include "tests/ui/UiFixture.h"

namespace tavirel::test {
namespace {

// The bytes of a 320-pixel logo with its top hundred rows cut off (a bitmap's rows are stored
// from the bottom).
std::vector<std::uint8_t> cutLogo() {
    std::vector<std::uint8_t> bytes = encodeBitmap(logoBitmap(320));
    bytes.resize(bytes.size() - 320 * 100);
    return bytes;
}

class WholePicturesTest : public UiTest {};

// The wait logo cut short tells nothing of the format: the window keeps its default, as for
// any other wait logo that is not a picture.
TEST_F(WholePicturesTest, AnInstalledLogoCutShortIsNotMeasured) {
    installLogos(320);
    world.writeBytes(c / "WINDOWS" / "LOGOW.SYS", cutLogo());
    start();
    EXPECT_EQ(window->state().SystemLogoWidth, 640);
}

TEST_F(WholePicturesTest, ABitmapCutShortIsShownNowhereAndItsSelectionIsRefused) {
    installLogos(320);
    world.bitmap(c / "LOGOS" / "whole.bmp", logoBitmap(320));
    world.writeBytes(c / "LOGOS" / "cut.bmp", cutLogo());
    world.writeText(world.program() / "Tavirel.ini",
                    "WindowsDirectory = C:\\WINDOWS\\\r\nRecentDirectory = C:\\LOGOS\\\r\n"
                    "StartBmpFile = C:\\LOGOS\\cut.bmp\r\nWaitBmpFile = C:\\LOGOS\\whole.bmp\r\n"
                    "ShutOutBmpFile = \r\n");
    start();
    EXPECT_EQ(window->state().SystemLogoWidth, 320);
    EXPECT_FALSE(shows("imgCRT_0"));
    EXPECT_TRUE(shows("imgCRT_1"));

    select("whole.bmp");
    EXPECT_TRUE(shows("imgBMP_0"));
    select("cut.bmp");
    EXPECT_EQ(dialogs.shown, std::vector<std::string>{
                                 "Tavirel|「cut.bmp」を使えません。\n画像として読み込めません。"});
    EXPECT_FALSE(shows("imgBMP_0"));
    EXPECT_EQ(window->state().SelectedFile, "");
}

} // namespace
} // namespace tavirel::test
