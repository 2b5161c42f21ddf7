// Damaged images, as a crash, another program or a cut-off download leaves them: each is
// refused with a message that names what is wrong, and not a byte of the image changes.
#include "files/DriveRouter.h"
#include "files/FileError.h"
#include "tests/support/DiskImages.h"
#include "tests/support/TempSystem.h"

#include <gtest/gtest.h>

namespace tavirel::test {
namespace {

struct Refusal {
    int code = 0;
    std::string cause;
};

Refusal refusalOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const FileError& e) {
        return {e.code(), e.causeText()};
    }
    return {};
}

std::vector<std::uint8_t> pattern(std::size_t n, std::uint8_t seed) {
    std::vector<std::uint8_t> out(n);
    for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<std::uint8_t>(i * 7 + seed);
    return out;
}

// The whole image file, to tell that nothing changed.
std::vector<std::uint8_t> everything(const fs::path& image) {
    return TempSystem::readBytes(image);
}

class DamagedImageTest : public ::testing::Test {
protected:
    TempSystem world;
    char source = world.freeLetter();
    fs::path host = world.drive(source);
    char letter = world.freeLetter(static_cast<char>(source + 1));
    DriveRouter files{world.files(), world.program().string()};

    std::string on(const std::string& rest) const { return dosPath(letter, rest); }
    Refusal mapping(const fs::path& image) {
        return refusalOf([&] { files.mapDrive(letter, image.string()); });
    }
};

TEST_F(DamagedImageTest, AVolumeLargerThanItsContainerIsRefused) {
    const fs::path dir = world.root();
    // A partition's boot sector that claims one sector more than its partition: the next
    // partition, or the VHD footer, would be written over.
    const fs::path disk = images::mbrDisk(dir / "two.img", 16, 40);
    images::run({"sfdisk", "-q", images::hostName(disk)},
                "label: dos\nstart=2048, size=20480, type=06, bootable\nstart=22528, type=06\n");
    images::run({"mkfs.vfat", "-F", "16", "--offset", "2048", images::hostName(disk), "10240"});
    images::run({"mkfs.vfat", "-F", "16", "--offset", "22528", images::hostName(disk)});
    const auto claim = [](const fs::path& image, std::uint64_t at, std::uint32_t sectors) {
        std::string total(4, '\0');
        for (int i = 0; i < 4; ++i)
            total[static_cast<std::size_t>(i)] = static_cast<char>(sectors >> (8 * i));
        images::putBytes(image, at + 19, std::string(2, '\0'));
        images::putBytes(image, at + 32, total);
    };
    claim(disk, images::kPartitionOffset, 20481);
    const fs::path vhd = images::volume(dir / "v.vhd", 16, 16 * 1024);
    images::appendVhdFooter(vhd, true);
    claim(vhd, 0, 16 * 2048 + 1); // into the footer
    // The first 2 MB of a 64 MB image, as a download cut off: its partition ends beyond it.
    const fs::path whole = images::mbrDisk(dir / "whole.img", 16, 64);
    const fs::path cut = dir / "cut.img";
    TempSystem::writeBytes(cut, TempSystem::readBytes(whole, 2 * 1024 * 1024));
    // A floppy cut the same way: the volume itself ends beyond the file.
    const fs::path floppy = images::floppy(dir / "a.img");
    const fs::path cutFloppy = dir / "cut-a.img";
    TempSystem::writeBytes(cutFloppy, TempSystem::readBytes(floppy, 512 * 1024));
    struct Case {
        fs::path image;
        const char* said;
    };
    const Case cases[] = {
        {disk, "バイトあるはずですが"},
        {vhd, "バイトあるはずですが"},
        {cut, "パーティション 1 は"},
        {cutFloppy, "バイトあるはずですが"},
    };
    for (const Case& c : cases) {
        const auto before = everything(c.image);
        const Refusal r = mapping(c.image);
        EXPECT_EQ(r.code, ErrCode::DiskNotReady) << c.image;
        EXPECT_NE(r.cause.find(c.said), std::string::npos) << c.image << ": " << r.cause;
        EXPECT_NE(r.cause.find(c.image.string()), std::string::npos) << r.cause;
        EXPECT_TRUE(everything(c.image) == before) << c.image << " changed";
    }
    // The other partition of the two-partition disk is still a drive, and untouched.
    images::run({"sfdisk", "-q", "-A", images::hostName(disk), "2"});
    files.mapDrive(letter, disk.string());
    files.writeWholeFile(on("LOGO.SYS"), pattern(5000, 1));
    EXPECT_EQ(images::readOut(disk, 22528u * 512, "/LOGO.SYS"), pattern(5000, 1));
    EXPECT_TRUE(images::fsckClean(disk, 22528u * 512));
}

struct Kind {
    const char* name;
    std::uint64_t offset;
    std::function<fs::path(const fs::path&)> make;
};

const Kind kKinds[] = {
    {"Fat12", 0, [](const fs::path& d) { return images::floppy(d / "a.img"); }},
    {"Fat16", images::kPartitionOffset,
     [](const fs::path& d) { return images::mbrDisk(d / "c.img", 16, 40); }},
    {"Fat32", images::kPartitionOffset,
     [](const fs::path& d) { return images::mbrDisk(d / "c.img", 32, 40); }},
};

// A volume with three files of several clusters each: the one a change touches is broken in a
// different way in each case.
class BrokenChainTest : public ::testing::TestWithParam<Kind> {
protected:
    TempSystem world;
    char source = world.freeLetter();
    fs::path host = world.drive(source);
    char letter = world.freeLetter(static_cast<char>(source + 1));
    fs::path image;
    std::uint64_t at = GetParam().offset;
    images::Layout l;
    std::uint32_t cluster = 0;
    DriveRouter files{world.files(), world.program().string()};

    void SetUp() override {
        image = GetParam().make(world.root());
        l = images::layout(image, at);
        cluster = l.bytesPerSector * l.sectorsPerCluster;
        for (const char* name : {"LOGO.SYS", "OTHER.BMP", "THIRD.BMP"}) {
            TempSystem::writeBytes(host / name,
                                   pattern(cluster * 3, static_cast<std::uint8_t>(name[0])));
            images::copyIn(image, at, host / name, std::string("/") + name);
        }
    }
    std::string on(const std::string& rest) const { return dosPath(letter, rest); }
    std::uint32_t second(const std::string& eleven) {
        return images::fatEntry(image, l, images::firstCluster(image, l, eleven));
    }
    // Every change to LOGO.SYS is refused with `said`, nothing changes; where `readable` is
    // false, reading it gives the same refusal instead of a hang or bytes of another file.
    void expectRefused(const char* said, bool readable = false) {
        files.mapDrive(letter, image.string());
        const auto before = everything(image);
        TempSystem::writeBytes(host / "new.bmp", pattern(cluster * 2, 99));
        const std::uint8_t count[4] = {9, 0, 0, 0};
        const std::pair<const char*, std::function<void()>> changes[] = {
            {"set-count", [&] { files.OpenForWrite(on("LOGO.SYS"))->writeAt(50, count, 4); }},
            {"install", [&] { files.FileCopy(dosPath(source, "new.bmp"), on("LOGO.SYS")); }},
            {"restore", [&] { files.Kill(on("LOGO.SYS")); }},
            {"attributes", [&] { files.SetAttrNormal(on("LOGO.SYS")); }},
            {"in a change",
             [&] {
                 ChangeScope change(files);
                 files.FileCopy(on("LOGO.SYS"), on("LOGO.BMP"));
                 files.FileCopy(dosPath(source, "new.bmp"), on("LOGO.SYS"));
             }},
        };
        for (const auto& [what, change] : changes) {
            const Refusal r = refusalOf(change);
            EXPECT_EQ(r.code, ErrCode::DeviceIO) << what;
            EXPECT_NE(r.cause.find(dosPath(letter, "LOGO.SYS")), std::string::npos)
                << what << ": " << r.cause;
            EXPECT_NE(r.cause.find(said), std::string::npos) << what << ": " << r.cause;
            EXPECT_NE(r.cause.find("ScanDisk"), std::string::npos) << what << ": " << r.cause;
            EXPECT_TRUE(everything(image) == before) << what << " changed the image";
        }
        const Refusal read = refusalOf([&] { files.ReadTextLines(on("LOGO.SYS")); });
        if (readable) return;
        EXPECT_EQ(read.code, ErrCode::DeviceIO);
        EXPECT_NE(read.cause.find(said), std::string::npos) << read.cause;
    }
};

TEST_P(BrokenChainTest, ALoopedChainIsRefused) {
    // The last cluster of LOGO.SYS points back at its first.
    const std::uint32_t first = images::firstCluster(image, l, "LOGO    SYS");
    images::setFatEntry(image, l, images::fatEntry(image, l, second("LOGO    SYS")), first);
    expectRefused("輪になっています");
}

TEST_P(BrokenChainTest, ACrossLinkedChainIsRefusedAndTheOtherFileKept) {
    // LOGO.SYS runs on into the chain of OTHER.BMP after its first cluster.
    const auto other = images::readOut(image, at, "/OTHER.BMP");
    images::setFatEntry(image, l, images::firstCluster(image, l, "LOGO    SYS"),
                        second("OTHER   BMP"));
    // Read on its own, it gives what its chain holds; read as part of a change, the change is
    // refused before it writes anything.
    expectRefused("OTHER.BMP", true);
    EXPECT_EQ(images::readOut(image, at, "/OTHER.BMP"), other);
    // A file that takes no part in it is still written, into clusters no chain holds.
    files.writeWholeFile(on("THIRD.BMP"), pattern(cluster * 5, 3));
    EXPECT_EQ(images::readOut(image, at, "/THIRD.BMP"), pattern(cluster * 5, 3));
    EXPECT_EQ(images::readOut(image, at, "/OTHER.BMP"), other);
}

TEST_P(BrokenChainTest, AChainShorterThanItsFileIsRefused) {
    images::setFatEntry(image, l, images::firstCluster(image, l, "LOGO    SYS"), 0x0FFFFFFF);
    expectRefused("短くなっています");
}

TEST_P(BrokenChainTest, AChainIntoAFreeClusterIsRefused) {
    images::setFatEntry(image, l, second("LOGO    SYS"), 0);
    expectRefused("空きクラスタか不良クラスタ");
}

TEST_P(BrokenChainTest, AChainOutOfTheVolumeIsRefused) {
    const std::uint32_t beyond = l.fatBits == 12 ? 0xFF0 : l.fatBits == 16 ? 0xFFF0 : 0x0FFFFFF0;
    images::setFatEntry(image, l, images::firstCluster(image, l, "LOGO    SYS"), beyond);
    expectRefused("ボリュームの外");
}

TEST_P(BrokenChainTest, AFolderThatCannotBeReadStopsEveryWrite) {
    // A folder whose first cluster lies outside the volume: what its files hold is not known,
    // so no cluster may be taken anywhere.
    images::makeDir(image, at, "/BROKEN");
    images::setFirstCluster(image, l, "BROKEN     ", l.fatBits == 32 ? 0x0FFFFFF0 : 0xFFF0);
    files.mapDrive(letter, image.string());
    const auto before = everything(image);
    const Refusal r = refusalOf([&] { files.writeWholeFile(on("NEW.BMP"), pattern(100, 1)); });
    EXPECT_EQ(r.code, ErrCode::DeviceIO);
    EXPECT_NE(r.cause.find("BROKEN"), std::string::npos) << r.cause;
    EXPECT_TRUE(everything(image) == before);
    // Reading the rest still works.
    EXPECT_EQ(files.Dir(on("*.BMP")).size(), 2u);
}

TEST_P(BrokenChainTest, FatCopiesThatDifferAreMadeAlikeOnlyOnASoundVolume) {
    // An interrupted write of the FATs: the second copy has a lost cluster the first has not.
    const std::uint32_t lost = images::firstCluster(image, l, "THIRD   BMP") + 40;
    images::setFatEntry(image, l, lost, l.fatBits == 12 ? 0xFFF : 0xFFFF, 1);
    files.mapDrive(letter, image.string());
    files.writeWholeFile(on("NEW.BMP"), pattern(100, 1));
    EXPECT_TRUE(images::fsckClean(image, at)) << "the copies are alike again";
    // With a broken file besides, nothing is written.
    images::setFatEntry(image, l, lost, l.fatBits == 12 ? 0xFFF : 0xFFFF, 1);
    images::setFatEntry(image, l, second("OTHER   BMP"), 0);
    const auto before = everything(image);
    const Refusal r = refusalOf([&] { files.writeWholeFile(on("NEW2.BMP"), pattern(100, 1)); });
    EXPECT_EQ(r.code, ErrCode::DeviceIO);
    EXPECT_NE(r.cause.find("FAT の写しが一致しません"), std::string::npos) << r.cause;
    EXPECT_TRUE(everything(image) == before);
}

std::string kindName(const ::testing::TestParamInfo<Kind>& info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(EveryFat, BrokenChainTest, ::testing::ValuesIn(kKinds), kindName);

} // namespace
} // namespace tavirel::test
