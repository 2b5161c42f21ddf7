// The FAT's entries as other programs leave them: FAT32's top four bits, every end mark of the
// range, a chain that runs into a free cluster or one cluster past the volume; and the small
// metadata a change keeps (the FSInfo backup, a copy's write time). Each fault planted in the
// raw image with the test's own helpers, each result read back by mtools, fsck.vfat or the raw
// bytes.
#include "files/DriveRouter.h"
#include "files/FileError.h"
#include "tests/support/DiskImages.h"
#include "tests/support/TempSystem.h"

#include <gtest/gtest.h>

namespace tavirel::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes content(std::size_t n, std::uint8_t seed) {
    Bytes out(n);
    for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<std::uint8_t>(i * 3 + seed + i / 257);
    return out;
}

std::uint32_t le32(const std::string& b, std::size_t at = 0) {
    std::uint32_t v = 0;
    for (int i = 4; i-- > 0;)
        v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
    return v;
}

std::vector<std::uint32_t> chainOf(const fs::path& image, const images::Layout& l,
                                   std::uint32_t first) {
    const std::uint32_t end = l.fatBits == 12 ? 0xFF8 : l.fatBits == 16 ? 0xFFF8 : 0x0FFFFFF8;
    std::vector<std::uint32_t> out;
    for (std::uint32_t c = first; c >= 2 && c < end && out.size() < 100000;
         c = images::fatEntry(image, l, c))
        out.push_back(c);
    return out;
}

std::uint32_t clusterCount(const images::Layout& l) {
    const std::uint64_t dataSectors = (l.dataAt() - l.offset) / l.bytesPerSector;
    return static_cast<std::uint32_t>((l.totalSectors - dataSectors) / l.sectorsPerCluster);
}

class FatEntriesTest : public ::testing::Test {
protected:
    TempSystem world;
    fs::path host = world.root() / "host";
    char letter = world.freeLetter();
    DriveRouter files{world.files(), world.program().string()};

    void SetUp() override { fs::create_directories(host); }
    void put(const fs::path& image, const std::string& name, const Bytes& bytes) {
        images::copyIn(image, 0, TempSystem::writeBytes(host / name, bytes), "/" + name);
    }
    // The image as a drive afresh, so that nothing read before the raw change is kept.
    void map(const fs::path& image) { files.mapDrive(letter, image.string()); }
    std::string on(const std::string& rest) const { return dosPath(letter, rest); }
    std::string failure(const std::function<void()>& f) {
        try {
            f();
        } catch (const FileError& e) {
            return std::to_string(e.code()) + " " + e.causeText();
        }
        return "";
    }
};

TEST_F(FatEntriesTest, AFat32EntryKeepsItsTopFourBits) {
    const fs::path image = images::volume(world.root() / "v.img", 32, 40 * 1024);
    put(image, "LOGO.SYS", content(9000, 1));
    const images::Layout l = images::layout(image, 0);
    // The reserved bits set on the file's chain and on the free entries around it, which the
    // new chain will take, in both copies.
    const std::uint32_t first = images::firstCluster(image, l, "LOGO    SYS");
    const auto rawAt = [&](std::uint32_t copy, std::uint32_t c) {
        return l.fatAt(copy) + c * 4ull;
    };
    for (std::uint32_t copy = 0; copy < l.fats; ++copy)
        for (std::uint32_t c = 2; c < first + 100; ++c) {
            const std::uint32_t v = le32(images::bytesAt(image, rawAt(copy, c), 4)) | 0xF0000000u;
            images::putBytes(image, rawAt(copy, c),
                             {static_cast<char>(v), static_cast<char>(v >> 8),
                              static_cast<char>(v >> 16), static_cast<char>(v >> 24)});
        }
    map(image);
    files.writeWholeFile(on("LOGO.SYS"), content(12000, 2));
    EXPECT_EQ(images::readOut(image, 0, "/LOGO.SYS"), content(12000, 2));
    const std::vector<std::uint32_t> fresh =
        chainOf(image, l, images::firstCluster(image, l, "LOGO    SYS"));
    ASSERT_GT(fresh.size(), 1u);
    for (const std::uint32_t c : fresh) EXPECT_LT(c, first + 100) << "the test marked too few";
    for (std::uint32_t copy = 0; copy < l.fats; ++copy)
        for (std::uint32_t c = 2; c < first + 100; ++c)
            EXPECT_EQ(le32(images::bytesAt(image, rawAt(copy, c), 4)) >> 28, 0xFu)
                << "copy " << copy << ", cluster " << c;
    std::string report;
    EXPECT_TRUE(images::fsckClean(image, 0, &report)) << report;
}

// A file whose chain runs on into a free cluster: no new file may take that cluster, or the two
// would be cross-linked.
TEST_F(FatEntriesTest, TheAllocatorNeverTakesAClusterABrokenChainPointsAt) {
    for (const int bits : {16, 32}) {
        const fs::path image =
            images::volume(world.root() / ("v" + std::to_string(bits) + ".img"), bits, 40 * 1024);
        put(image, "BROKEN.BIN", content(3000, 3));
        const images::Layout l = images::layout(image, 0);
        const std::vector<std::uint32_t> chain =
            chainOf(image, l, images::firstCluster(image, l, "BROKEN  BIN"));
        const std::uint32_t dangling = chain.back() + 1; // the first free cluster after it
        ASSERT_EQ(images::fatEntry(image, l, dangling), 0u);
        images::setFatEntry(image, l, chain.back(), dangling);
        map(image);
        files.writeWholeFile(on("NEW.BIN"), content(5000, 4));
        const std::vector<std::uint32_t> fresh =
            chainOf(image, l, images::firstCluster(image, l, "NEW     BIN"));
        EXPECT_EQ(std::find(fresh.begin(), fresh.end(), dangling), fresh.end())
            << "FAT" << bits << ": the new file took cluster " << dangling;
        EXPECT_EQ(images::fatEntry(image, l, chain.back()), dangling) << "FAT" << bits;
        EXPECT_EQ(images::readOut(image, 0, "/NEW.BIN"), content(5000, 4)) << "FAT" << bits;
    }
}

// Numbers beyond the last cluster: exactly one past it as much as far beyond.
TEST_F(FatEntriesTest, AClusterOnePastTheVolumeIsRefused) {
    const fs::path image = images::volume(world.root() / "v.img", 16, 16 * 1024);
    put(image, "A.BIN", content(5000, 5));
    put(image, "B.BIN", content(100, 6));
    const images::Layout l = images::layout(image, 0);
    const std::uint32_t onePast = clusterCount(l) + 2; // clusters are 2 .. count + 1
    const std::vector<std::uint32_t> chain =
        chainOf(image, l, images::firstCluster(image, l, "A       BIN"));
    images::setFatEntry(image, l, chain.front(), onePast);
    images::setFirstCluster(image, l, "B       BIN", onePast);
    const auto before = TempSystem::readBytes(image);
    map(image);
    const std::string outside = "ボリュームの外を指しています";
    for (const std::string& file : {on("A.BIN"), on("B.BIN")}) {
        const std::string read = failure([&] { files.ReadTextLines(file); });
        EXPECT_EQ(read.rfind("57 ", 0), 0u) << file << ": " << read;
        EXPECT_NE(read.find(outside), std::string::npos) << file << ": " << read;
        const std::string write = failure([&] { files.writeWholeFile(file, content(10, 7)); });
        EXPECT_NE(write.find(outside), std::string::npos) << file << ": " << write;
    }
    EXPECT_TRUE(TempSystem::readBytes(image) == before) << "nothing written";
    // The last cluster of the volume is one: a chain into it is only a chain into a free cluster.
    images::setFatEntry(image, l, chain.front(), onePast - 1);
    map(image);
    const std::string last = failure([&] { files.ReadTextLines(on("A.BIN")); });
    EXPECT_EQ(last.find(outside), std::string::npos) << last;
    EXPECT_NE(last.find("空きクラスタか不良クラスタ"), std::string::npos) << last;
}

// Every value of the end range ends a chain, not only the one mtools and this program write.
TEST_F(FatEntriesTest, EveryEndMarkOfTheRangeEndsAChain) {
    struct Case {
        int bits;
        std::uint32_t mark;
    };
    // clang-format off
    const Case cases[] = {
        {12, 0xFF8},      {12, 0xFFC},      {12, 0xFFE},
        {16, 0xFFF8},     {16, 0xFFFC},     {16, 0xFFFE},
        {32, 0x0FFFFFF8}, {32, 0x0FFFFFFE},
    };
    // clang-format on
    int n = 0;
    for (const Case& c : cases) {
        const fs::path image =
            c.bits == 12 ? images::floppy(world.root() / ("f" + std::to_string(n++) + ".img"))
                         : images::volume(world.root() / ("v" + std::to_string(n++) + ".img"),
                                          c.bits, c.bits == 32 ? 40 * 1024 : 16 * 1024);
        put(image, "LOGO.SYS", content(4000, 8));
        const images::Layout l = images::layout(image, 0);
        const std::vector<std::uint32_t> chain =
            chainOf(image, l, images::firstCluster(image, l, "LOGO    SYS"));
        images::setFatEntry(image, l, chain.back(), c.mark);
        map(image);
        const std::string what = "FAT" + std::to_string(c.bits) + " mark " + std::to_string(c.mark);
        const auto read = files.OpenForRead(on("LOGO.SYS"));
        Bytes got(4000);
        read->readAt(0, got.data(), got.size());
        EXPECT_EQ(got, content(4000, 8)) << what;
        EXPECT_EQ(failure([&] { files.writeWholeFile(on("LOGO.SYS"), content(6000, 9)); }), "")
            << what;
        EXPECT_EQ(images::readOut(image, 0, "/LOGO.SYS"), content(6000, 9)) << what;
        std::string report;
        EXPECT_TRUE(images::fsckClean(image, 0, &report)) << what << ":\n" << report;
    }
}

TEST_F(FatEntriesTest, TheBackupFsInfoIsKeptEqualToThePrimary) {
    const fs::path image = images::volume(world.root() / "v.img", 32, 40 * 1024);
    const std::string boot = images::bytesAt(image, 0, 512);
    const auto sectorNumber = [&](std::size_t at) {
        return static_cast<unsigned>(static_cast<unsigned char>(boot[at]) |
                                     (static_cast<unsigned char>(boot[at + 1]) << 8));
    };
    const std::uint64_t primary = sectorNumber(48) * 512ull;
    const std::uint64_t backup = (sectorNumber(50) + sectorNumber(48)) * 512ull;
    map(image);
    const auto free = [&] { return le32(images::bytesAt(image, primary + 488, 4)); };
    for (int round = 0; round < 3; ++round) {
        files.writeWholeFile(on("LOGO" + std::to_string(round) + ".SYS"),
                             content(20000, static_cast<std::uint8_t>(round)));
        if (round == 1) files.Kill(on("LOGO0.SYS"));
        EXPECT_EQ(images::bytesAt(image, primary, 512), images::bytesAt(image, backup, 512))
            << "round " << round;
    }
    std::string report;
    EXPECT_TRUE(images::fsckClean(image, 0, &report)) << report;
    // The free count is the one fsck counts: it says nothing of it above. mtools agrees.
    const std::string said = images::run({"minfo", "-i", images::hostName(image) + "@@0", "::"});
    EXPECT_NE(said.find("free clusters=" + std::to_string(free())), std::string::npos) << said;
}

// Windows' copy keeps the source's write time: so does the kept copy of an original.
TEST_F(FatEntriesTest, ACopyKeepsItsSourcesWriteTime) {
    const fs::path image = images::volume(world.root() / "v.img", 16, 16 * 1024);
    const fs::path original = TempSystem::writeBytes(host / "LOGO.SYS", content(3000, 10));
    fs::last_write_time(original, fs::last_write_time(original) - std::chrono::hours(24 * 400));
    images::run({"mcopy", "-m", "-i", images::hostName(image) + "@@0", images::hostName(original),
                 "::/LOGO.SYS"});
    map(image);
    files.FileCopy(on("LOGO.SYS"), on("logo.bmp"), CopyMode::NoReplace);
    const images::Layout l = images::layout(image, 0);
    const auto written = [&](const std::string& eleven) {
        return images::bytesAt(image, images::entryAt(image, l, eleven) + 22, 4);
    };
    EXPECT_EQ(written("LOGO    BMP"), written("LOGO    SYS"));
    EXPECT_EQ(images::readOut(image, 0, "/logo.bmp"), content(3000, 10));
    // A copy over a file that is there keeps it too.
    files.FileCopy(on("LOGO.SYS"), on("logo.bmp"));
    EXPECT_EQ(written("LOGO    BMP"), written("LOGO    SYS"));
}

// An 8 GB FAT32 volume: a read holds the FAT sectors it needed, not its 8 MB.
TEST_F(FatEntriesTest, FatSectorsAreReadWhenNeeded) {
    const fs::path image = images::volume(world.root() / "big.img", 32, 8ull * 1024 * 1024);
    put(image, "LOGO.SYS", content(129078, 11));
    map(image);
    Bytes head(54);
    files.OpenForRead(on("LOGO.SYS"))->readAt(0, head.data(), head.size());
    const Bytes logo = content(129078, 11);
    EXPECT_EQ(head, Bytes(logo.begin(), logo.begin() + 54));
    ImageDrive* drive = files.imageDrive(letter);
    ASSERT_NE(drive, nullptr);
    EXPECT_GT(drive->fatBytesHeld(), 0u);
    EXPECT_LE(drive->fatBytesHeld(), 64u * 1024) << "of a FAT of 8 MB";
    files.writeWholeFile(on("LOGO.SYS"), content(129078, 12));
    EXPECT_LE(drive->fatBytesHeld(), 256u * 1024) << "a change reads what it needs too";
    EXPECT_EQ(images::readOut(image, 0, "/LOGO.SYS"), content(129078, 12));
}

} // namespace
} // namespace tavirel::test
