// Listing a folder of 200 logos inside a FAT16 disk image against the same 200 logos in a host
// folder, both through the window (each press of the format switch lists the folder once).
// Before every image listing the image file is touched, so nothing read before is reused:
// each listing reads the volume, the folder and the logos' heads anew.
#include "bench/BenchUtil.h"
#include "bench/SilentDialogs.h"
#include "core/Session.h"
#include "files/DriveRouter.h"
#include "pictures/DrivePictures.h"
#include "tests/support/DiskImages.h"
#include "tests/support/TempSystem.h"
#include "ui/Program.h"
#include "ui/frmMAIN.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <fcntl.h>
#include <sys/stat.h>

using namespace tavirel;
using namespace tavirel::test;

namespace {

constexpr int kLogos = 200;

void fill(const fs::path& dir) {
    TempSystem::bitmap(dir / "WINDOWS" / "LOGOW.SYS", logoBitmap(320));
    for (int i = 0; i < kLogos; ++i)
        TempSystem::bitmap(dir / "LIST" / ("logo" + std::to_string(i) + ".bmp"), logoBitmap(320));
}

void settings(TempSystem& world) {
    world.writeText(world.program() / "Tavirel.ini",
                    "WindowsDirectory = C:\\WINDOWS\\\r\nRecentDirectory = C:\\LIST\\\r\n");
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    useJapaneseFont();

    TempSystem folderWorld;
    fill(folderWorld.drive('C'));
    settings(folderWorld);

    TempSystem imageWorld;
    const fs::path tree = imageWorld.root() / "tree";
    fill(tree);
    const fs::path image = images::mbrDisk(imageWorld.root() / "win95.img", 16, 64);
    images::copyTree(image, images::kPartitionOffset, tree);
    fs::create_symlink(image, imageWorld.program() / "drives" / "c");
    settings(imageWorld);
    DriveRouter router(imageWorld.files(), imageWorld.program().string());

    Session s1(folderWorld.files(), decodedWidth(folderWorld.files()));
    Session s2(router, decodedWidth(router));
    bench::SilentDialogs d1, d2;
    frmMAIN onFolder(s1, d1);
    frmMAIN onImage(s2, d2);
    onFolder.Form_Load();
    onImage.Form_Load();
    auto* folderSwap = onFolder.findChild<QPushButton*>("cmdURA");
    auto* imageSwap = onImage.findChild<QPushButton*>("cmdURA");
    const auto [ours, baseline] = bench::compare(
        20,
        [&] {
            ::utimensat(AT_FDCWD, image.c_str(), nullptr, 0);
            imageSwap->click();
        },
        [&] { folderSwap->click(); });
    const int listed = onImage.findChild<QListWidget*>("lstFILE")->count();
    std::printf("%d logos (%d listed on the image drive)\n", kLogos, listed);
    std::printf("image-listing: ratio %.2f (ours %.2f ms, baseline %.2f ms)\n", ours / baseline,
                ours, baseline);
    return 0;
}
