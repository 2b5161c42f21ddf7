// Writing a 320 x 400 logo over LOGO.SYS on a Windows 95 disk in each emulator's format against
// the same write on the raw image, each write one change as an install makes it (the new
// clusters, the FAT, the directory entry, each step flushed). The disk's writes go where no
// block is allocated yet, so that the sparse formats allocate as they go; qcow2, VMDK and
// VHDX go through qemu-nbd, started for each change.
#include "bench/BenchUtil.h"
#include "files/DriveRouter.h"
#include "files/image/NbdDisk.h"
#include "tests/support/EmulatorDisks.h"
#include "tests/support/TempSystem.h"

using namespace tavirel;
using namespace tavirel::test;

int main() {
    TempSystem world;
    const char from = world.freeLetter();
    const fs::path host = world.drive(from);
    const fs::path old = TempSystem::bitmap(host / "old.bmp", marked(0x112233));
    const fs::path fresh = TempSystem::bitmap(host / "fresh.bmp", marked(0x445566));
    const disks::WindowsDisk disk = disks::windowsDisk(world.root() / "made.raw", old, fresh);
    const fs::path raw = world.root() / "raw.img";
    fs::copy_file(disk.raw, raw);
    DriveRouter files(world.files(), world.program().string());
    const char rawLetter = world.freeLetter(static_cast<char>(from + 1));
    const char formatLetter = world.freeLetter(static_cast<char>(rawLetter + 1));
    files.mapDrive(rawLetter, raw.string());
    // Two logos in turn, so that every write changes the file.
    const auto writer = [&](char letter) {
        return [&files, &from, letter, round = 0]() mutable {
            ChangeScope change(files);
            files.FileCopy(dosPath(from, ++round % 2 ? "fresh.bmp" : "old.bmp"),
                           dosPath(letter, "LOGO.SYS"));
        };
    };
    struct Kind {
        const char* figure;
        const disks::Format& format;
    };
    const Kind kinds[] = {{"logo-write-fixed-vhd", disks::kFixedVhd},
                          {"logo-write-fixed-vdi", disks::kFixedVdi},
                          {"logo-write-dynamic-vdi", disks::kDynamicVdi},
                          {"logo-write-dynamic-vhd", disks::kDynamicVhd},
                          {"logo-write-qcow2", disks::kQcow2},
                          {"logo-write-vmdk", disks::kVmdk},
                          {"logo-write-vhdx", disks::kVhdx}};
    for (const Kind& kind : kinds) {
        if (!kind.format.inProgram && !nbdBuiltIn()) {
            std::printf("%s: skipped, built without libnbd\n", kind.figure);
            continue;
        }
        const fs::path image = world.root() / (std::string("win95.") + kind.format.qemu);
        disks::convert(disk.raw, image, kind.format);
        files.mapDrive(formatLetter, image.string());
        const auto before = fs::file_size(image);
        const auto [ours, baseline] = bench::compare(20, writer(formatLetter), writer(rawLetter));
        std::printf("%s: ratio %.2f (ours %.2f ms, baseline raw %.2f ms; the file grew by %lld "
                    "bytes)\n",
                    kind.figure, ours / baseline, ours, baseline,
                    static_cast<long long>(fs::file_size(image)) - static_cast<long long>(before));
    }
    return 0;
}
