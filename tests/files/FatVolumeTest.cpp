// Every kind of image a user may bring, made here with mkfs.vfat, and every change the program
// makes to one, each read back through mtools and checked with fsck.vfat -n: the program's own
// reading proves nothing about what it wrote.
#include "files/DriveRouter.h"
#include "files/FileError.h"
#include "tests/support/DiskImages.h"
#include "tests/support/ErrorCode.h"
#include "tests/support/TempSystem.h"

#include <algorithm>
#include <ctime>
#include <gtest/gtest.h>

namespace tavirel::test {
namespace {

// One sort of image the suite runs on. The name becomes the test's suffix, the offset tells mtools
// and fsck where the volume starts, and make builds the image in the folder it is given and
// returns its path.
struct ImageKind {
    const char* name;
    std::uint64_t offset; // of the volume in the file
    std::function<fs::path(const fs::path& dir)> make;
};

// clang-format off
const ImageKind kKinds[] = {
    {"Fat12Floppy",        0, [](const fs::path& d) { return images::floppy(d / "a.img"); }},
    {"Fat16Mbr",           images::kPartitionOffset,
                              [](const fs::path& d) { return images::mbrDisk(d / "c.img", 16, 40); }},
    {"Fat32Mbr",           images::kPartitionOffset,
                              [](const fs::path& d) { return images::mbrDisk(d / "c.img", 32, 40); }},
    {"Fat32Labelled",      0, [](const fs::path& d) {
                              return images::volume(d / "v.img", 32, 40 * 1024, {"-n", "TAVIREL"}); }},
    {"Fat16Sectors4096",   0, [](const fs::path& d) {
                              // Sectors of 4096 bytes: code that takes 512 for granted would look
                              // for the FAT and the folders in the wrong places.
                              return images::volume(d / "v.img", 16, 64 * 1024, {"-S", "4096"}); }},
    {"Fat12BigClusters",   0, [](const fs::path& d) {
                              return images::volume(d / "v.img", 12, 8 * 1024, {"-s", "8"}); }},
    {"FixedVhd",           images::kPartitionOffset, [](const fs::path& d) {
                              const fs::path p = images::mbrDisk(d / "c.vhd", 16, 20);
                              // The footer goes behind the disk's data, so the partition keeps the
                              // offset it has in a raw image.
                              images::appendVhdFooter(p, true);
                              return p; }},
    {"FixedVdi",           images::kPartitionOffset + 4096, [](const fs::path& d) {
                              const fs::path raw = images::mbrDisk(d / "raw.img", 16, 20);
                              // Here the container puts 4096 bytes in front of the disk, hence the
                              // larger offset in this row.
                              return images::vdiAround(raw, d / "c.vdi", true); }},
};
// clang-format on

std::vector<std::uint8_t> pattern(std::size_t n, std::uint8_t seed) {
    std::vector<std::uint8_t> out(n);
    // i * 31 alone repeats every 256 bytes, which would make all sectors alike. Adding i / 977
    // moves the sequence on by one every 977 bytes, so a swapped or repeated sector shows. With
    // seed 1, byte 0 is 1, byte 1 is 32, and byte 977 is 81 where it would otherwise be 80.
    for (std::size_t i = 0; i < n; ++i)
        out[i] = static_cast<std::uint8_t>((i * 31 + seed + i / 977) & 0xFF);
    return out;
}

// The attribute letters mattrib prints before a file's name ("A", "R", "H", "S").
std::string attributesOf(const fs::path& image, std::uint64_t at, const std::string& path) {
    // mtools takes the volume's place in the file after "@@", so one call serves bare volumes and
    // partitions alike.
    const std::string line = images::run(
        {"mattrib", "-i", images::hostName(image) + "@@" + std::to_string(at), "::" + path}, {},
        nullptr, true);
    // Everything before "::" is letters and padding. A line with only spaces there gives an empty
    // string, which the tests read as "no attributes set".
    std::string letters;
    for (const char c : line.substr(0, line.find("::")))
        if (c != ' ') letters += c;
    return letters;
}

// The fixture keeps two ways to the same image: files is the program's own, while inImage, listed,
// check and put go through outside tools. The members are initialised in the order they stand in,
// and that order matters: source needs world, host and letter need source. files comes last and so
// is destroyed before the temporary system it works on.
class FatVolumeTest : public ::testing::TestWithParam<ImageKind> {
protected:
    TempSystem world;
    char source = world.freeLetter();
    fs::path host = world.drive(source);
    // The search starts behind source, so the image does not land on the letter of the host
    // folder.
    char letter = world.freeLetter(static_cast<char>(source + 1));
    fs::path image;
    std::uint64_t at = GetParam().offset;
    std::unique_ptr<DriveRouter> files;

    void SetUp() override {
        // The image has to exist before it is mapped, and the router is new for each test, so
        // nothing carries over from one to the next.
        image = GetParam().make(world.root());
        files = std::make_unique<DriveRouter>(world.files(), world.program().string());
        files->mapDrive(letter, image.string());
    }
    std::string on(const std::string& rest) const { return dosPath(letter, rest); }
    std::vector<std::uint8_t> inImage(const std::string& path) const {
        return images::readOut(image, at, path);
    }
    std::string listed(const std::string& folder) const {
        return images::listing(image, at, folder);
    }
    std::string check() const {
        std::string report;
        // Returns the report itself on failure, so that a failed comparison with "clean" prints
        // what fsck found.
        return images::fsckClean(image, at, &report) ? "clean" : report;
    }
    // Puts a file in as another program would, without the router. The drive is already mapped by
    // then, so the tests also rely on the router seeing changes made behind its back.
    void put(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
        TempSystem::writeBytes(host / name, bytes);
        images::copyIn(image, at, host / name, "/" + name);
    }
};

TEST_P(FatVolumeTest, NewFilesGetLongAndShortNamesAndReadBackWhole) {
    const auto big = pattern(150000, 1); // many clusters on every kind
    files->writeWholeFile(on("Sunset Over The Sea.bmp"), big);
    files->writeWholeFile(on("night.bmp"), pattern(3000, 2));
    files->writeWholeFile(on("PLAIN.TXT"), pattern(10, 3));
    files->writeWholeFile(on("empty.bin"), {});
    EXPECT_EQ(inImage("/Sunset Over The Sea.bmp"), big);
    EXPECT_EQ(inImage("/SUNSET~1.BMP"), big) << "its short name is made as Windows makes it";
    EXPECT_EQ(inImage("/night.bmp"), pattern(3000, 2));
    EXPECT_EQ(inImage("/PLAIN.TXT"), pattern(10, 3));
    EXPECT_TRUE(inImage("/empty.bin").empty());
    const std::string names = listed("/");
    for (const char* name :
         {"::/Sunset Over The Sea.bmp", "::/night.bmp", "::/PLAIN.TXT", "::/empty.bin"})
        EXPECT_NE(names.find(name), std::string::npos) << name << " in\n" << names;
    // A new file carries the archive attribute and no other.
    EXPECT_EQ(attributesOf(image, at, "/night.bmp"), "A");
    // The program sees them as mtools does.
    const auto dir = files->Dir(on("*.*"));
    for (const char* name : {"Sunset Over The Sea.bmp", "night.bmp", "PLAIN.TXT", "empty.bin"})
        EXPECT_NE(std::find(dir.begin(), dir.end(), name), dir.end()) << name;
    EXPECT_EQ(check(), "clean");
}

TEST_P(FatVolumeTest, AReplaceKeepsTheNamesCaseBitsAttributesAndWritesTheTime) {
    put("night.bmp", pattern(700, 4)); // a long name that only differs in case
    put("lower.bmp", pattern(800, 5)); // a short name with NT lower-case bits
    put("Mixed Name.bmp", pattern(900, 6));
    // With the archive attribute gone, a replace that made a fresh entry would show, since new
    // files get "A".
    images::attrib(image, at, "-a", "/lower.bmp");
    const std::time_t before = std::time(nullptr);
    // Several rounds replace files the program itself wrote, not only those mtools put there. The
    // last round has seed 2, which is what the checks below expect. One file grows from 700 to
    // 5000 bytes, another shrinks from 800 to 300.
    for (int round = 0; round < 3; ++round) {
        files->writeWholeFile(on("NIGHT.BMP"), pattern(5000, static_cast<std::uint8_t>(round)));
        files->writeWholeFile(on("LOWER.BMP"), pattern(300, static_cast<std::uint8_t>(round)));
        files->FileCopy(on("night.bmp"), on("mixed name.bmp"));
    }
    const std::string names = listed("/");
    EXPECT_NE(names.find("::/night.bmp"), std::string::npos) << names;
    EXPECT_NE(names.find("::/lower.bmp"), std::string::npos) << names;
    EXPECT_NE(names.find("::/Mixed Name.bmp"), std::string::npos) << names;
    // The search minds case: the spelling used in the call must not become the file's name.
    EXPECT_EQ(names.find("NIGHT.BMP"), std::string::npos) << names;
    EXPECT_EQ(inImage("/night.bmp"), pattern(5000, 2));
    EXPECT_EQ(inImage("/lower.bmp"), pattern(300, 2));
    EXPECT_EQ(inImage("/Mixed Name.bmp"), pattern(5000, 2));
    EXPECT_EQ(attributesOf(image, at, "/lower.bmp"), "") << "the attributes stay as they were";
    EXPECT_EQ(attributesOf(image, at, "/night.bmp"), "A");
    EXPECT_EQ(files->Dir(on("l*.bmp")), std::vector<std::string>{"lower.bmp"});
    // The entry's write time is the time of the replace, in local time, to two seconds.
    const images::Layout l = images::layout(image, at);
    // The entry holds the name in upper case; the lower case seen in listings comes from its case
    // bits. The 32 bytes are the whole entry.
    const std::string entry = images::bytesAt(image, images::entryAt(image, l, "LOWER   BMP"), 32);
    const auto u16 = [&](std::size_t i) {
        return static_cast<unsigned>(static_cast<unsigned char>(entry[i]) |
                                     (static_cast<unsigned char>(entry[i + 1]) << 8));
    };
    // Bytes 24 and 22 start the date and the time, both little-endian. Years count from 1980 there
    // and from 1900 in tm, hence the 80; months count from 1 there and from 0 in tm. Seconds are
    // stored halved: a time of 0x6CB5 is hour 13, minute 37 and 21 * 2 = 42 seconds.
    std::tm written{};
    written.tm_year = static_cast<int>((u16(24) >> 9) + 80);
    written.tm_mon = static_cast<int>(((u16(24) >> 5) & 15) - 1);
    written.tm_mday = static_cast<int>(u16(24) & 31);
    written.tm_hour = static_cast<int>(u16(22) >> 11);
    written.tm_min = static_cast<int>((u16(22) >> 5) & 63);
    written.tm_sec = static_cast<int>((u16(22) & 31) * 2);
    // Lets mktime find out whether summer time applies; a fixed 0 would put the result an hour off
    // in summer.
    written.tm_isdst = -1;
    const std::time_t when = std::mktime(&written);
    // The stored time has steps of two seconds and may lie just before the moment taken above.
    EXPECT_GE(when, before - 2);
    EXPECT_LE(when, std::time(nullptr) + 2);
    EXPECT_EQ(check(), "clean");
}

TEST_P(FatVolumeTest, ShiftJisShortNamesAreHandedAroundAsTheirBytes) {
    put("SJIS0001.BMP", pattern(600, 7));
    // テスト.BMP as a Japanese Windows writes it: the short name in code page 932, no long name.
    const std::string testo = "\x83\x65\x83\x58\x83\x67";
    // The new name has to fill the same eleven bytes: six for the three characters, two spaces,
    // then BMP. The first name is plain upper-case 8.3, so no long name stays behind that would
    // still show it.
    images::patchShortName(image, "SJIS0001BMP", testo + "  BMP");
    const auto dir = files->Dir(on("*.BMP"));
    // The router hands the name out as its raw code page bytes, not turned into UTF-8, and takes
    // the same bytes back in the next call.
    ASSERT_NE(std::find(dir.begin(), dir.end(), testo + ".BMP"), dir.end());
    files->writeWholeFile(on(testo + ".bmp"), pattern(4000, 8));
    EXPECT_EQ(inImage("/テスト.BMP"), pattern(4000, 8));
    // A new file named in code page 932 bytes: that short name, no long name.
    files->writeWholeFile(on("\x93\xfa\x96\x7b.BMP"), pattern(50, 9)); // 日本
    EXPECT_EQ(inImage("/日本.BMP"), pattern(50, 9));
    EXPECT_NE(listed("/").find("::/日本.BMP"), std::string::npos);
    // A UTF-8 name is a long name, its short name made of what a short name may hold.
    files->writeWholeFile(on("夕焼け.bmp"), pattern(70, 10));
    EXPECT_EQ(inImage("/夕焼け.bmp"), pattern(70, 10));
    EXPECT_EQ(check(), "clean");
}

TEST_P(FatVolumeTest, AFragmentedFileIsWrittenIntoTheGapsAndReadBack) {
    const std::uint32_t cluster =
        images::layout(image, at).bytesPerSector * images::layout(image, at).sectorsPerCluster;
    // Each file fills exactly two clusters, so killing F0, F2 and F4 leaves three gaps of two with
    // F1, F3 and F5 standing between them.
    for (int i = 0; i < 6; ++i)
        put("F" + std::to_string(i) + ".BIN", pattern(cluster * 2, static_cast<std::uint8_t>(i)));
    for (int i = 0; i < 6; i += 2) files->Kill(on("F" + std::to_string(i) + ".BIN"));
    const images::Layout l = images::layout(image, at);
    if (l.fatBits == 32) {
        // FAT32 goes on from where its last writer left off (the FSInfo hint); a volume whose
        // hint lies at its start, as a disk check leaves it, is filled from there.
        const std::string boot = images::bytesAt(image, at, 64);
        // The boot sector holds the number of the FSInfo sector in bytes 48 and 49, low byte
        // first.
        const auto info = static_cast<unsigned char>(boot[48]) |
                          (static_cast<unsigned>(static_cast<unsigned char>(boot[49])) << 8);
        // The hint for the next free cluster is four bytes at 492 in that sector; with sector 1
        // and 512-byte sectors that is 1004 bytes into the volume. Cluster 2 is the first one that
        // holds data. The length 4 is needed because the string would otherwise end at its first
        // zero byte.
        images::putBytes(image, at + std::uint64_t{info} * l.bytesPerSector + 492,
                         std::string("\x02\0\0\0", 4));
        // A new router starts from the hint now on the disk, not from anything the old one
        // remembers of its kills.
        files = std::make_unique<DriveRouter>(world.files(), world.program().string());
        files->mapDrive(letter, image.string());
    }
    // Six clusters: the three gaps of two, then beyond.
    const auto data = pattern(cluster * 6 + 1, 77);
    // The one byte over six clusters needs a seventh, which no gap has room for.
    files->writeWholeFile(on("FRAG.BIN"), data);
    EXPECT_EQ(inImage("/FRAG.BIN"), data);
    // Follows the file's chain through the FAT up to an end mark and counts a new run at every
    // jump. A chain of 2, 3, 6, 7, 10, 11, 14 has three jumps and so four runs.
    std::uint32_t c = images::firstCluster(image, l, "FRAG    BIN");
    int runs = 1;
    for (std::uint32_t next = images::fatEntry(image, l, c);
         next < 0x0FFFFFF0u && next != 0xFFF && next != 0xFFFF;
         c = next, next = images::fatEntry(image, l, c))
        if (next != c + 1) ++runs;
    EXPECT_GE(runs, 3) << "the file lies in the gaps the deleted files left";
    // The files between the gaps must come through untouched.
    for (int i = 1; i < 6; i += 2)
        EXPECT_EQ(inImage("/F" + std::to_string(i) + ".BIN"),
                  pattern(cluster * 2, static_cast<std::uint8_t>(i)));
    EXPECT_EQ(check(), "clean");
}

TEST_P(FatVolumeTest, AFolderGrowsForManyLongNames) {
    // A subfolder is used because the root folder of FAT12 and FAT16 has a fixed size and cannot
    // grow.
    images::makeDir(image, at, "/LOGOS");
    std::vector<std::string> made;
    // Each name has 36 or 37 characters, which takes three long-name entries of 13 and one short
    // entry, 128 bytes in all. Sixty files need 7680 bytes, more than a 4096-byte cluster. The
    // names also start alike, so their short names run on into tails of two digits.
    for (int i = 0; i < 60; ++i) {
        made.push_back("A rather long logo name number " + std::to_string(i) + ".bmp");
        files->writeWholeFile(on("LOGOS\\" + made.back()),
                              pattern(100, static_cast<std::uint8_t>(i)));
    }
    const std::string names = listed("/LOGOS");
    for (std::size_t i = 0; i < made.size(); ++i) {
        EXPECT_NE(names.find("::/LOGOS/" + made[i]), std::string::npos) << made[i];
        EXPECT_EQ(inImage("/LOGOS/" + made[i]), pattern(100, static_cast<std::uint8_t>(i)));
    }
    // The exact count catches files listed twice or under a second name.
    EXPECT_EQ(files->Dir(on("LOGOS\\*.bmp")).size(), made.size());
    EXPECT_EQ(check(), "clean");
}

TEST_P(FatVolumeTest, KillSetAttrNormalAndAPatchInPlace) {
    put("LOGO.SYS", pattern(129078, 11));
    put("KEEP.BMP", pattern(4000, 12));
    images::attrib(image, at, "+r", "/KEEP.BMP");
    images::attrib(image, at, "+h", "/KEEP.BMP");
    // Clears the archive attribute too, not just read-only and hidden: the check below expects no
    // letter at all.
    files->SetAttrNormal(on("KEEP.BMP"));
    EXPECT_EQ(attributesOf(image, at, "/KEEP.BMP"), "");
    const std::uint8_t count[4] = {240, 0, 0, 0};
    // Overwrites bytes 50 to 53 only. Comparing the whole file afterwards shows that its length
    // and all the other bytes stayed.
    files->OpenForWrite(on("LOGO.SYS"))->writeAt(50, count, 4);
    auto expected = pattern(129078, 11);
    std::copy(count, count + 4, expected.begin() + 50);
    EXPECT_EQ(inImage("/LOGO.SYS"), expected);
    files->Kill(on("LOGO.SYS"));
    EXPECT_EQ(listed("/").find("LOGO.SYS"), std::string::npos);
    EXPECT_EQ(inImage("/KEEP.BMP"), pattern(4000, 12));
    EXPECT_EQ(check(), "clean");
}

TEST_P(FatVolumeTest, AFullDiskRefusesAndAFullOneToTheLastClusterTakesIt) {
    const images::Layout l = images::layout(image, at);
    const std::uint64_t cluster = std::uint64_t{l.bytesPerSector} * l.sectorsPerCluster;
    put("OLD.SYS", pattern(3000, 13));
    // Fill the disk up to a few clusters through the program itself, as mtools counts them.
    const std::string mdir =
        images::run({"mdir", "-i", images::hostName(image) + "@@" + std::to_string(at), "::/"});
    const auto bytesFree = mdir.find(" bytes free");
    ASSERT_NE(bytesFree, std::string::npos) << mdir;
    // mtools may group the digits with spaces, so only the digits of that line are kept: "1 213
    // 952" becomes 1213952, or 2371 clusters of 512 bytes.
    std::string digits;
    for (std::size_t i = mdir.rfind('\n', bytesFree) + 1; i < bytesFree; ++i)
        if (mdir[i] >= '0' && mdir[i] <= '9') digits += mdir[i];
    const std::uint64_t free = std::stoull(digits) / cluster;
    // Keeps the unsigned free - 4 below from wrapping round and leaves something to fill.
    ASSERT_GT(free, 8u);
    const std::uint64_t fill = (free - 4) * cluster;
    files->writeWholeFile(on("FILL.BIN"),
                          std::vector<std::uint8_t>(static_cast<std::size_t>(fill), 7));
    // Four clusters are left: a file of five is refused, the old one kept, nothing lost.
    const auto before = inImage("/OLD.SYS");
    // The new content is written before the old clusters are given back, so OLD.SYS cannot count
    // its own space towards the five it asks for.
    EXPECT_EQ(codeOf([&] { files->writeWholeFile(on("OLD.SYS"), pattern(cluster * 5, 1)); }),
              ErrCode::DiskFull);
    EXPECT_EQ(codeOf([&] { files->writeWholeFile(on("NEW.SYS"), pattern(cluster * 5, 1)); }),
              ErrCode::DiskFull);
    EXPECT_EQ(inImage("/OLD.SYS"), before);
    // A refused new file must not leave a name behind either.
    EXPECT_EQ(listed("/").find("NEW.SYS"), std::string::npos);
    EXPECT_EQ(check(), "clean");
    // Exactly four fit beside the old file, which is freed after.
    files->writeWholeFile(on("OLD.SYS"), pattern(cluster * 4, 2));
    EXPECT_EQ(inImage("/OLD.SYS"), pattern(cluster * 4, 2));
    EXPECT_EQ(check(), "clean");
}

TEST_P(FatVolumeTest, AToolMakesFoldersInsideFoldersAsWindowsWould) {
    // makeFolder is called on the drive itself, which takes parsed paths; at_ turns text into one.
    // The callback answers with an empty folder list whatever the letter.
    ImageDrive* drive = files->imageDrive(letter);
    ASSERT_NE(drive, nullptr);
    const auto at_ = [&](const std::string& rest) {
        return parseDosPath(on(rest), letter, [](char) { return std::vector<std::string>{}; });
    };
    drive->makeFolder(at_("WINDOWS"));
    drive->makeFolder(at_("WINDOWS\\Start Menu"));
    drive->makeFolder(at_("WINDOWS")); // there already: kept
    files->writeWholeFile(on("WINDOWS\\Start Menu\\LOGOW.SYS"), pattern(2000, 14));
    EXPECT_EQ(inImage("/WINDOWS/Start Menu/LOGOW.SYS"), pattern(2000, 14));
    // Exactly one name: the "." and ".." entries of the folder are not handed out.
    EXPECT_EQ(files->SubDirectories(on("WINDOWS\\")), std::vector<std::string>{"Start Menu"});
    const std::string names = listed("/WINDOWS");
    EXPECT_NE(names.find("::/WINDOWS/Start Menu"), std::string::npos) << names;
    // An existing folder is accepted, but a file of that name is an error.
    EXPECT_EQ(codeOf([&] { drive->makeFolder(at_("WINDOWS\\Start Menu\\LOGOW.SYS")); }),
              ErrCode::FileExists);
    EXPECT_EQ(check(), "clean");
}

std::string kindName(const ::testing::TestParamInfo<ImageKind>& info) {
    // gtest allows only letters, digits and underscores here and wants each name once, so the
    // names in kKinds must keep to that.
    return info.param.name;
}

// Runs every test above once for each row of kKinds; a new kind of image needs only a new row.
INSTANTIATE_TEST_SUITE_P(EveryKind, FatVolumeTest, ::testing::ValuesIn(kKinds), kindName);

} // namespace
} // namespace tavirel::test
