// Listing a folder of 200 logos inside a FAT16 disk image against the same 200 logos in a host
// folder, both through the window (each press of the format switch lists the folder once).
// Before every image listing the image file is touched, so nothing read before is reused:
// each listing reads the volume, the folder and the logos' heads anew. Then the same image in
// each emulator's format (qemu-img convert) against the raw image: the in-program formats
// through their block maps, qcow2, VMDK and VHDX through qemu-nbd, started for each listing.
#include "bench/BenchUtil.h"
#include "bench/SilentDialogs.h"
#include "core/Session.h"
#include "files/DriveRouter.h"
#include "files/image/NbdDisk.h"
#include "pictures/DrivePictures.h"
#include "tests/support/DiskImages.h"
#include "tests/support/EmulatorDisks.h"
#include "tests/support/TempSystem.h"
#include "ui/Program.h"
#include "ui/frmMAIN.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <fcntl.h>
#include <memory>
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

    // The same disk in each format, against the raw image. A window of its own each.
    struct Kind {
        const char* figure;
        const disks::Format& format;
    };
    const Kind kinds[] = {{"image-listing-fixed-vhd", disks::kFixedVhd},
                          {"image-listing-fixed-vdi", disks::kFixedVdi},
                          {"image-listing-dynamic-vdi", disks::kDynamicVdi},
                          {"image-listing-dynamic-vhd", disks::kDynamicVhd},
                          {"image-listing-qcow2", disks::kQcow2},
                          {"image-listing-vmdk", disks::kVmdk},
                          {"image-listing-vhdx", disks::kVhdx}};
    for (const Kind& kind : kinds) {
        if (!kind.format.inProgram && !nbdBuiltIn()) {
            std::printf("%s: skipped, built without libnbd\n", kind.figure);
            continue;
        }
        TempSystem world;
        const fs::path converted = world.root() / (std::string("win95.") + kind.format.qemu);
        disks::convert(image, converted, kind.format);
        fs::create_symlink(converted, world.program() / "drives" / "c");
        settings(world);
        DriveRouter formatRouter(world.files(), world.program().string());
        Session onDisk(formatRouter, decodedWidth(formatRouter));
        bench::SilentDialogs d;
        frmMAIN onFormat(onDisk, d);
        onFormat.Form_Load();
        auto* formatSwap = onFormat.findChild<QPushButton*>("cmdURA");
        const auto [format, raw] = bench::compare(
            20,
            [&] {
                ::utimensat(AT_FDCWD, converted.c_str(), nullptr, 0);
                formatSwap->click();
            },
            [&] {
                ::utimensat(AT_FDCWD, image.c_str(), nullptr, 0);
                imageSwap->click();
            });
        const int shown = onFormat.findChild<QListWidget*>("lstFILE")->count();
        std::printf("%s: ratio %.2f (ours %.2f ms, baseline raw %.2f ms; %d listed)\n", kind.figure,
                    format / raw, format, raw, shown);
    }
    return 0;
}
