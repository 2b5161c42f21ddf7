/*
 * Builds floppy and disk images on the host and checks what probeImage makes of them. Where an
 * image should be accepted, the tests look at the returned offset, sector size and description;
 * where it should be refused, they look at the text of the ImageError. A TempSystem gives the
 * folder, the image helpers, sfdisk and mkfs.vfat fill it, and only then does the probe run, so
 * those tools must be present on the host.
 */
#include "core/image/ImageProbe.h"
#include "core/image/ImageError.h"
#include "tests/support/DiskImages.h"
#include "tests/support/TempSystem.h"

#include <fstream>
#include <gtest/gtest.h>

namespace tavirel::test {
namespace {

// The message of the refusal, or "" when the image is taken.
std::string refusal(const fs::path& image) {
    // Only ImageError is turned into text; any other exception escapes and fails the calling test.
    try {
        probeImage(image.string());
    } catch (const ImageError& e) {
        return e.what();
    }
    return "";
}

TEST(ImageProbeTest, FindsTheFatVolumeOfEverySupportedKind) {
    TempSystem world;
    const fs::path dir = world.root();
    images::floppy(dir / "floppy.img");
    images::mbrDisk(dir / "fat16.img", 16);
    images::mbrDisk(dir / "fat32.img", 32);
    images::mbrDisk(dir / "disk.vhd", 16);
    images::appendVhdFooter(dir / "disk.vhd", true);
    // Wraps the finished fat16.img, so that file must exist first. The volume then sits 4096 bytes
    // further in than in the raw disk, as the disk.vdi row expects.
    images::vdiAround(dir / "fat16.img", dir / "disk.vdi", true);
    struct Case {
        const char* file;
        std::uint64_t offset;
        const char* described;
    };
    // clang-format off
    const Case cases[] = {
        {"floppy.img", 0,                                "without a partition table"},
        {"fat16.img",  images::kPartitionOffset,         "MBR partition 1 (type 06)"},
        {"fat32.img",  images::kPartitionOffset,         "MBR partition 1 (type 0C)"},
        {"disk.vhd",   images::kPartitionOffset,         "fixed VHD"},
        {"disk.vdi",   images::kPartitionOffset + 4096,  "fixed VDI"},
    };
    // clang-format on
    for (const Case& c : cases) {
        const ImageVolume v = probeImage((dir / c.file).string());
        EXPECT_EQ(v.offset, c.offset) << c.file;
        EXPECT_NE(v.description.find(c.described), std::string::npos) << v.description;
        EXPECT_EQ(v.bytesPerSector, 512u) << c.file;
        EXPECT_GT(v.dataOffset, v.offset) << c.file;
    }
}

TEST(ImageProbeTest, TakesTheActiveFatPartitionElseTheFirst) {
    TempSystem world;
    const fs::path disk = world.root() / "two.img";
    { std::ofstream(disk, std::ios::binary); }
    // 48 MiB is 98304 sectors of 512 bytes, so the third partition, which gives no size, runs from
    // 63488 to the end.
    fs::resize_file(disk, 48 * 1024 * 1024);
    images::run({"sfdisk", "-q", disk.string()},
                "label: dos\nstart=2048, size=40960, type=83\nstart=43008, size=20480, type=06\n"
                "start=63488, type=0e, bootable\n");
    images::run({"mkfs.vfat", "-F", "16", "--offset", "43008", disk.string(), "10240"});
    images::run({"mkfs.vfat", "-F", "16", "--offset", "63488", disk.string()});
    EXPECT_EQ(probeImage(disk.string()).offset, 63488u * 512);
    // Without an active partition the first FAT partition in the table is the drive.
    images::run({"sfdisk", "-q", "-A", disk.string(), "1"});
    EXPECT_EQ(probeImage(disk.string()).offset, 43008u * 512);
}

TEST(ImageProbeTest, RefusesOtherFormatsNamingThem) {
    TempSystem world;
    const fs::path dir = world.root();
    const auto file = [&](const char* name, const std::string& head) {
        std::string bytes = head;
        bytes.resize(4 * 1024 * 1024, '\0');
        std::ofstream(dir / name, std::ios::binary) << bytes;
        return dir / name;
    };
    std::string ntfs(512, '\0');
    // Eleven bytes replace eleven, so the sector stays 512 bytes long and the signature below
    // lands on its last two bytes.
    ntfs.replace(0, 11, "\xEB\x52\x90NTFS    ");
    ntfs[510] = '\x55';
    ntfs[511] = '\xAA';
    images::mbrDisk(dir / "dyn.vhd", 16, 20);
    images::appendVhdFooter(dir / "dyn.vhd", false);
    images::mbrDisk(dir / "raw.img", 16, 20);
    images::vdiAround(dir / "raw.img", dir / "dyn.vdi", false);
    const fs::path linux = file("linux.img", "");
    images::run({"sfdisk", "-q", linux.string()}, "label: dos\nstart=2048, type=83\n");
    struct Case {
        fs::path image;
        const char* named;
    };
    const Case cases[] = {
        {file("disk.qcow2", "QFI\xfb"), "qcow2"},
        {file("disk.vmdk", "KDMV"), "VMDK"},
        {file("desc.vmdk", "# Disk DescriptorFile\n"), "VMDK"},
        {dir / "dyn.vhd", "dynamic VHD"},
        {dir / "dyn.vdi", "dynamic VDI"},
        {file("ntfs.img", ntfs), "NTFS"},
        {linux, "no FAT partition"},
        {file("zeros.img", ""), "no FAT file system"},
    };
    for (const Case& c : cases) {
        // An image that is accepted gives an empty message, which holds neither the name nor the
        // path, so both checks fail.
        const std::string message = refusal(c.image);
        EXPECT_NE(message.find(c.named), std::string::npos) << c.image << ": " << message;
        EXPECT_NE(message.find(c.image.string()), std::string::npos) << message;
    }
}

} // namespace
} // namespace tavirel::test
