/*
 * Checks where the image probe places the FAT volume in a disk image, and what it says when it
 * refuses one. Each test builds its images in a TempSystem of its own, partly with sfdisk and
 * mkfs.vfat, and reads them back through probe(). Two tests compare the byte offset and length of
 * accepted images. The third goes through refusal(), which turns the thrown FileError into its
 * text.
 */
#include "files/image/ImageProbe.h"
#include "files/FileError.h"
#include "tests/support/DiskImages.h"
#include "tests/support/FileStorage.h"
#include "tests/support/TempSystem.h"

#include <fstream>
#include <gtest/gtest.h>

namespace tavirel::test {
namespace {

ImageVolume probe(const fs::path& image) {
    FileStorage file(image);
    // The path goes along as text because the refusal message has to name the image; the last test
    // looks for it there.
    return probeImage(file, image.string());
}

// The cause of the refusal, or "" when the image is taken.
std::string refusal(const fs::path& image) {
    // Only FileError counts as a refusal; another exception passes through and fails the test.
    try {
        probe(image);
    } catch (const FileError& e) {
        return e.causeText();
    }
    return "";
}

TEST(ImageProbeTest, FindsTheFatVolumeOfEverySupportedKind) {
    TempSystem world;
    const fs::path dir = world.root();
    images::floppy(dir / "floppy.img");
    images::mbrDisk(dir / "fat16.img", 16);
    images::mbrDisk(dir / "fat32.img", 32);
    // The footer goes behind the last sector, yet the expected length stays kPartition: it comes
    // from the partition, not from the size of the file. The VDI wraps fat16.img, so that image
    // has to exist by then.
    images::mbrDisk(dir / "disk.vhd", 16);
    images::appendVhdFooter(dir / "disk.vhd", true);
    images::vdiAround(dir / "fat16.img", dir / "disk.vdi", true);
    struct Case {
        const char* file;
        std::uint64_t offset;
        const char* described;
        std::uint64_t length; // what the volume may take: its partition, or the whole floppy
    };
    // The partition runs from its start to the end of the 40 MiB disk. For the VDI the container's
    // 4096 bytes in front move the offset but leave this length alone.
    constexpr std::uint64_t kPartition = 40ull * 1024 * 1024 - images::kPartitionOffset;
    // clang-format off
    const Case cases[] = {
        {"floppy.img", 0,                                "without a partition table", 1440 * 1024},
        {"fat16.img",  images::kPartitionOffset,         "MBR partition 1 (type 06)", kPartition},
        {"fat32.img",  images::kPartitionOffset,         "MBR partition 1 (type 0C)", kPartition},
        {"disk.vhd",   images::kPartitionOffset,         "fixed VHD",                 kPartition},
        {"disk.vdi",   images::kPartitionOffset + 4096,  "fixed VDI",                 kPartition},
    };
    // clang-format on
    for (const Case& c : cases) {
        const ImageVolume v = probe(dir / c.file);
        EXPECT_EQ(v.offset, c.offset) << c.file;
        EXPECT_NE(v.description.find(c.described), std::string::npos) << v.description;
        EXPECT_EQ(v.length, c.length) << c.file;
    }
}

TEST(ImageProbeTest, TakesTheActiveFatPartitionElseTheFirst) {
    TempSystem world;
    const fs::path disk = world.root() / "two.img";
    { std::ofstream(disk, std::ios::binary); }
    // resize_file needs an existing file, hence the empty one made just before. 48 MiB is 98304
    // sectors of 512 bytes.
    fs::resize_file(disk, 48 * 1024 * 1024);
    const std::string host = images::hostName(disk);
    images::run({"sfdisk", "-q", host},
                "label: dos\nstart=2048, size=40960, type=83\nstart=43008, size=20480, type=06\n"
                "start=63488, type=0e, bootable\n");
    images::run({"mkfs.vfat", "-F", "16", "--offset", "43008", host, "10240"});
    images::run({"mkfs.vfat", "-F", "16", "--offset", "63488", host});
    EXPECT_EQ(probe(disk).offset, 63488u * 512);
    // The third partition has no size given, so it takes the rest: 98304 - 63488 = 34816 sectors.
    EXPECT_EQ(probe(disk).length, (48u * 2048 - 63488) * 512);
    // Without an active partition the first FAT partition in the table is the drive.
    images::run({"sfdisk", "-q", "-A", host, "1"});
    // sfdisk -A sets the flag on partition 1 and clears it on the others. Partition 1 is type 83,
    // so the choice falls to partition 2, at sector 43008.
    EXPECT_EQ(probe(disk).offset, 43008u * 512);
    EXPECT_EQ(probe(disk).length, 20480u * 512);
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
    // The replacement is exactly 11 bytes, 3 of jump and 8 of name, so the string stays 512 long
    // and the signature lands on its last two bytes.
    ntfs.replace(0, 11, "\xEB\x52\x90NTFS    ");
    ntfs[510] = '\x55';
    ntfs[511] = '\xAA';
    const fs::path linux = file("linux.img", "");
    images::run({"sfdisk", "-q", images::hostName(linux)}, "label: dos\nstart=2048, type=83\n");
    struct Case {
        fs::path image;
        const char* named;
    };
    // The causes are the program's own Japanese sentences (the command line's English ones are
    // tested there). The containers that a drive lays under the volume first (dynamic VHD and
    // VDI, qcow2, VMDK, VHDX) are not the probe's to read.
    const Case cases[] = {
        {file("disk.qcow2", "QFI\xfb"), "qcow2 のイメージは、そのコンテナーを通して"},
        {file("disk.vmdk", "KDMV"), "VMDK のイメージは、そのコンテナーを通して"},
        {file("desc.vmdk", "# Disk DescriptorFile\n"), "VMDK のイメージは、そのコンテナーを通して"},
        {file("disk.vhdx", "vhdxfile"), "VHDX のイメージは、そのコンテナーを通して"},
        {file("dyn.vhd", "conectix"), "dynamic VHD のイメージは、そのコンテナーを通して"},
        {file("ntfs.img", ntfs), "NTFS のボリュームは使えません"},
        {linux, "FAT のパーティションがありません"},
        {file("zeros.img", ""), "FAT ファイルシステムもパーティションテーブルも見つかりません"},
    };
    for (const Case& c : cases) {
        const std::string message = refusal(c.image);
        // An accepted image gives "", in which no cause is found, so it fails here too.
        EXPECT_NE(message.find(c.named), std::string::npos) << c.image << ": " << message;
        EXPECT_NE(message.find(c.image.string()), std::string::npos) << message;
    }
}

} // namespace
} // namespace tavirel::test
