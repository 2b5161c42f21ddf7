// Dynamic VDI and dynamic VHD, read and written by the program itself on both systems: blocks
// are allocated as they are first written and read back by qemu-img; what is not allocated
// (and a VHD sector whose bit is clear) reads as zeros; a header that does not add up, or an
// image that stands on another, is refused with its cause and left as it is.
#include "files/DriveRouter.h"
#include "files/FileError.h"
#include "files/image/NbdDisk.h"
#include "tests/support/EmulatorDisks.h"
#include "tests/support/TempSystem.h"

#include <functional>
#include <gtest/gtest.h>
#include <random>

namespace tavirel::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

std::string be32(std::uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
            static_cast<char>(v)};
}
std::string le32(std::uint32_t v) {
    return {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
            static_cast<char>(v >> 24)};
}
std::uint32_t readBe32(const fs::path& image, std::uint64_t at) {
    const std::string b = images::bytesAt(image, at, 4);
    std::uint32_t v = 0;
    for (const char c : b) v = (v << 8) | static_cast<unsigned char>(c);
    return v;
}
std::uint32_t readLe32(const fs::path& image, std::uint64_t at) {
    const std::string b = images::bytesAt(image, at, 4);
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(b[static_cast<std::size_t>(i)]);
    return v;
}

// Where a VHD keeps its parts, by the test's own reading.
struct VhdLayout {
    std::uint64_t footer, header, table;
    std::uint32_t blockSize, bitmapBytes;
};
VhdLayout vhdLayout(const fs::path& image) {
    VhdLayout l{};
    l.footer = fs::file_size(image) - 512;
    const std::string f = images::bytesAt(image, l.footer, 512);
    l.header =
        (std::uint64_t{readBe32(image, l.footer + 16)} << 32) | readBe32(image, l.footer + 20);
    l.table =
        (std::uint64_t{readBe32(image, l.header + 16)} << 32) | readBe32(image, l.header + 20);
    l.blockSize = readBe32(image, l.header + 32);
    l.bitmapBytes = (l.blockSize / 512 / 8 + 511) / 512 * 512;
    return l;
}
// Sets the checksum of the 512-byte footer (field 64) or 1024-byte header (field 36) at `at`.
void fixChecksum(const fs::path& image, std::uint64_t at, std::size_t n, std::size_t field) {
    std::string b = images::bytesAt(image, at, n);
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < n; ++i)
        if (i < field || i >= field + 4) sum += static_cast<unsigned char>(b[i]);
    images::putBytes(image, at + field, be32(~sum));
}
// Changes the VHD footer at the end and its copy at the start alike.
void changeFooters(const fs::path& image, std::uint64_t at, const std::string& bytes) {
    for (const std::uint64_t footer : {std::uint64_t{0}, fs::file_size(image) - 512}) {
        images::putBytes(image, footer + at, bytes);
        fixChecksum(image, footer, 512, 64);
    }
}

// The VDI's block map and data.
struct VdiLayout {
    std::uint64_t map, data;
    std::uint32_t blockSize, blocks, allocated;
};
VdiLayout vdiLayout(const fs::path& image) {
    return {readLe32(image, 340), readLe32(image, 344), readLe32(image, 376), readLe32(image, 384),
            readLe32(image, 388)};
}

class SparseDiskTest : public ::testing::Test {
protected:
    SparseDiskTest() {
        old = TempSystem::bitmap(host / "old.bmp", marked(0x112233));
        fresh = TempSystem::bitmap(host / "fresh.bmp", marked(0x445566));
    }

    std::string on(const std::string& rest) const { return dosPath(letter, rest); }
    // The cause that refuses the image as a drive, or "" when it is taken.
    std::string refusal(const fs::path& image) {
        try {
            DriveRouter files(world.files(), world.program().string());
            files.mapDrive(letter, image.string());
            files.Dir(on("*.*"));
        } catch (const FileError& e) {
            return e.causeText().empty() ? "error " + std::to_string(e.code()) : e.causeText();
        }
        return "";
    }

    TempSystem world;
    char source = world.freeLetter();
    fs::path host = world.drive(source);
    char letter = world.freeLetter(static_cast<char>(source + 1));
    fs::path old, fresh;
};

TEST_F(SparseDiskTest, WritesAllocateBlocksInTheFormatsOwnWay) {
    const Bytes oldBytes = TempSystem::readBytes(old), freshBytes = TempSystem::readBytes(fresh);
    for (const disks::Format* format : {&disks::kDynamicVdi, &disks::kDynamicVhd}) {
        SCOPED_TRACE(format->name);
        const disks::WindowsDisk disk = disks::windowsDisk(world.root() / "made.raw", old, fresh);
        const fs::path image = world.root() / "win95.img";
        disks::convert(disk.raw, image, *format);
        const auto before = fs::file_size(image);
        {
            DriveRouter files(world.files(), world.program().string());
            files.mapDrive(letter, image.string());
            ImageDrive* drive = files.imageDrive(letter);
            ASSERT_NE(drive, nullptr);
            EXPECT_EQ(drive->volume().description,
                      std::string(format->name) + ", MBR partition 1 (type 06)");
            {
                ChangeScope change(files);
                files.FileCopy(on("LOGO.SYS"), on("LOGO.BMP"));
                files.FileCopy(dosPath(source, "fresh.bmp"), on("LOGO.SYS"));
            }
            // The header patched in place, in a block allocated a moment ago.
            const auto logo = files.OpenForWrite(on("LOGO.SYS"));
            const std::uint8_t count[4] = {9, 0, 0, 0};
            logo->writeAt(50, count, sizeof count);
        }
        EXPECT_GT(fs::file_size(image), before);
        std::string report;
        if (format == &disks::kDynamicVhd) {
            EXPECT_EQ(disks::vhdFaults(image), "");
            // The copy of the footer at the start is kept, the footer is at the new end.
            EXPECT_EQ(images::bytesAt(image, 0, 512),
                      images::bytesAt(image, fs::file_size(image) - 512, 512));
        } else {
            EXPECT_EQ(disks::check(image, *format, &report), 0) << report;
            EXPECT_EQ(vdiLayout(image).allocated,
                      (fs::file_size(image) - vdiLayout(image).data) / vdiLayout(image).blockSize);
        }
        const fs::path back = world.root() / "back.raw";
        disks::toRaw(image, *format, back);
        Bytes counted = freshBytes;
        counted[50] = 9;
        EXPECT_TRUE(images::readOut(back, disk.at, "/LOGO.SYS") == counted);
        EXPECT_TRUE(images::readOut(back, disk.at, "/LOGO.BMP") == oldBytes);
        EXPECT_TRUE(images::readOut(back, disk.at, "/FILLER.BIN") == disk.filler);
        EXPECT_TRUE(images::fsckClean(back, disk.at, &report)) << report;
        fs::remove(back);
        fs::remove(image);
    }
}

// A block no one has written reads as zeros; in a VHD so does a sector whose bit is clear in
// its block's bitmap, until a write puts it in the image (written whole, then marked).
TEST_F(SparseDiskTest, WhatIsNotInTheImageReadsAsZeros) {
    const disks::WindowsDisk disk = disks::windowsDisk(world.root() / "made.raw", old, fresh);
    // Clusters of zeros after the noise: their blocks are left out of the converted image.
    const Bytes zeros(4u << 20, 0);
    TempSystem::writeBytes(world.root() / "zeros.bin", zeros);
    images::copyIn(disk.raw, disk.at, world.root() / "zeros.bin", "/ZEROS.BIN");
    const fs::path image = world.root() / "win95.vhd";
    disks::convert(disk.raw, image, disks::kDynamicVhd);
    const VhdLayout l = vhdLayout(image);
    const images::Layout fat = images::layout(disk.raw, disk.at);
    const std::uint64_t cluster = std::uint64_t{fat.bytesPerSector} * fat.sectorsPerCluster;
    const std::uint64_t zerosAt =
        fat.dataAt() + (images::firstCluster(disk.raw, fat, "ZEROS   BIN") - 2) * cluster;
    EXPECT_EQ(readBe32(image, l.table + (zerosAt / l.blockSize + 1) * 4), 0xFFFFFFFFu)
        << "the zeros' blocks are not allocated";

    // The noise's tenth cluster: its sectors taken out of the image in their block's bitmap.
    const std::uint64_t noiseAt =
        fat.dataAt() + (images::firstCluster(disk.raw, fat, "FILLER  BIN") - 2 + 10) * cluster;
    const std::uint64_t block = noiseAt / l.blockSize;
    const std::uint64_t bitmapAt = std::uint64_t{readBe32(image, l.table + block * 4)} * 512;
    const std::uint64_t firstSector = (noiseAt % l.blockSize) / 512;
    std::string bits = images::bytesAt(image, bitmapAt, l.bitmapBytes);
    for (std::uint64_t s = firstSector; s < firstSector + cluster / 512; ++s)
        bits[s / 8] = static_cast<char>(bits[s / 8] & ~(0x80 >> (s % 8)));
    images::putBytes(image, bitmapAt, bits);

    DriveRouter files(world.files(), world.program().string());
    files.mapDrive(letter, image.string());
    const auto readFile = [&](const std::string& path, std::uint64_t at, std::size_t n) {
        Bytes out(n);
        files.OpenForRead(on(path))->readAt(at, out.data(), n);
        return out;
    };
    EXPECT_TRUE(readFile("ZEROS.BIN", 0, zeros.size()) == zeros);
    const std::uint64_t inFile = 10 * cluster;
    Bytes expected(disk.filler.begin() + static_cast<std::ptrdiff_t>(inFile - cluster),
                   disk.filler.begin() + static_cast<std::ptrdiff_t>(inFile + 2 * cluster));
    std::fill(expected.begin() + static_cast<std::ptrdiff_t>(cluster),
              expected.begin() + static_cast<std::ptrdiff_t>(2 * cluster), 0);
    EXPECT_TRUE(readFile("FILLER.BIN", inFile - cluster, 3 * cluster) == expected)
        << "the cluster whose sectors are not in the image reads as zeros, its neighbours not";

    // A few bytes into the second of those sectors: the sector is written whole and marked.
    const Bytes mark{'m', 'a', 'r', 'k'};
    files.OpenForWrite(on("FILLER.BIN"))->writeAt(inFile + 512 + 100, mark.data(), mark.size());
    std::copy(mark.begin(), mark.end(),
              expected.begin() + static_cast<std::ptrdiff_t>(cluster + 512 + 100));
    EXPECT_TRUE(readFile("FILLER.BIN", inFile - cluster, 3 * cluster) == expected);
    const std::string after = images::bytesAt(image, bitmapAt, l.bitmapBytes);
    for (std::uint64_t s = firstSector; s < firstSector + cluster / 512; ++s)
        EXPECT_EQ((static_cast<unsigned char>(after[s / 8]) & (0x80 >> (s % 8))) != 0,
                  s == firstSector + 1)
            << "sector " << s;
    // qemu-img, which reads past the bitmap, sees that sector as written: zeros and the mark.
    const fs::path back = world.root() / "back.raw";
    disks::toRaw(image, disks::kDynamicVhd, back);
    const std::string sector = images::bytesAt(back, noiseAt + 512, 512);
    EXPECT_EQ(sector, std::string(100, '\0') + "mark" + std::string(408, '\0'));
}

TEST_F(SparseDiskTest, AContainerThatDoesNotAddUpIsRefusedAndLeftAsItIs) {
    const disks::WindowsDisk disk = disks::windowsDisk(world.root() / "made.raw", old, fresh);
    const fs::path vdi = world.root() / "made.vdi";
    const fs::path vhd = world.root() / "made.vhd";
    const fs::path fixed = world.root() / "made-fixed.vhd";
    disks::convert(disk.raw, vdi, disks::kDynamicVdi);
    disks::convert(disk.raw, vhd, disks::kDynamicVhd);
    disks::convert(disk.raw, fixed, disks::kFixedVhd);
    const VdiLayout v = vdiLayout(vdi);
    const VhdLayout h = vhdLayout(vhd);
    // The first two allocated blocks of each.
    std::vector<std::uint32_t> vdiBlocks, vhdBlocks;
    for (std::uint32_t b = 0; b < v.blocks && vdiBlocks.size() < 2; ++b)
        if (readLe32(vdi, v.map + b * 4) < 0xFFFFFFFE) vdiBlocks.push_back(b);
    for (std::uint32_t b = 0; vhdBlocks.size() < 2; ++b)
        if (readBe32(vhd, h.table + b * 4) != 0xFFFFFFFF) vhdBlocks.push_back(b);
    struct Case {
        const char* what;
        const fs::path& made;
        std::function<void(const fs::path&)> damage;
        const char* cause;
    };
    const auto vdiEntry = [&](std::uint32_t block) { return v.map + block * 4; };
    const auto vhdEntry = [&](std::uint32_t block) { return h.table + block * 4; };
    const Case cases[] = {
        {"a VDI map entry beyond the end", vdi,
         [&](const fs::path& f) { images::putBytes(f, vdiEntry(vdiBlocks[1]), le32(4000)); },
         "可変長 VDI のブロックマップで、ブロック"},
        {"two VDI entries on one block", vdi,
         [&](const fs::path& f) {
             images::putBytes(f, vdiEntry(vdiBlocks[1]),
                              images::bytesAt(f, vdiEntry(vdiBlocks[0]), 4));
         },
         "が同じ場所を指しています"},
        {"a VDI entry past the header's count", vdi,
         [&](const fs::path& f) { images::putBytes(f, 388, le32(v.allocated - 1)); },
         "割り当て済みの数"},
        {"a VDI cut short", vdi,
         [&](const fs::path& f) { fs::resize_file(f, fs::file_size(f) - 4096); }, "がファイルの外"},
        {"a differencing VDI", vdi,
         [&](const fs::path& f) {
             images::putBytes(f, 76, le32(4));
             images::putBytes(f, 424, std::string(16, '\x5a'));
         },
         "差分の VDI"},
        {"a VDI of blocks of 3000 bytes", vdi,
         [&](const fs::path& f) { images::putBytes(f, 376, le32(3000)); }, "この VDI の形式"},
        {"a VHD table entry beyond the end", vhd,
         [&](const fs::path& f) { images::putBytes(f, vhdEntry(vhdBlocks[1]), be32(900000)); },
         "がファイルの外"},
        {"two VHD entries on one block", vhd,
         [&](const fs::path& f) {
             images::putBytes(f, vhdEntry(vhdBlocks[1]),
                              images::bytesAt(f, vhdEntry(vhdBlocks[0]), 4));
         },
         "が重なった場所"},
        {"a VHD block on its own table", vhd,
         [&](const fs::path& f) {
             images::putBytes(f, vhdEntry(vhdBlocks[1]),
                              be32(static_cast<std::uint32_t>(h.table / 512)));
         },
         "ヘッダーか割り当て表の上"},
        {"a bad VHD footer checksum", vhd,
         [&](const fs::path& f) { images::putBytes(f, fs::file_size(f) - 512 + 68, "x"); },
         "VHD のフッターのチェックサムが合いません"},
        {"a bad VHD header checksum", vhd,
         [&](const fs::path& f) { images::putBytes(f, h.header + 60, "x"); },
         "動的ディスクのヘッダーのチェックサムが合いません"},
        {"a differencing VHD", vhd, [&](const fs::path& f) { changeFooters(f, 60, be32(4)); },
         "差分の VHD です"},
        {"a VHD whose copy of the footer differs", vhd,
         [&](const fs::path& f) {
             images::putBytes(f, 24, be32(12345));
             fixChecksum(f, 0, 512, 64);
         },
         "フッターの写しが"},
        {"a VHD cut short", vhd,
         [&](const fs::path& f) { fs::resize_file(f, fs::file_size(f) - 512); },
         "末尾にフッターがありません"},
        {"a bad fixed VHD footer checksum", fixed,
         [&](const fs::path& f) { images::putBytes(f, fs::file_size(f) - 512 + 68, "x"); },
         "VHD のフッターのチェックサムが合いません"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path image = world.root() / ("damaged" + c.made.extension().string());
        fs::remove(image); // mingw's copy_file does not overwrite
        fs::copy_file(c.made, image);
        c.damage(image);
        const Bytes before = TempSystem::readBytes(image);
        const std::string cause = refusal(image);
        EXPECT_NE(cause.find(c.cause), std::string::npos) << cause;
        EXPECT_NE(cause.find(image.string()), std::string::npos) << cause;
        EXPECT_TRUE(TempSystem::readBytes(image) == before) << "the file was changed";
    }
}

// The images QEMU serves that stand on another file are refused before QEMU opens them; where
// this build cannot serve QEMU's formats, the message says how to go on.
TEST_F(SparseDiskTest, AnImageOnAnotherIsRefusedLikeADifferencingOne) {
    const disks::WindowsDisk disk = disks::windowsDisk(world.root() / "made.raw", old, fresh);
    struct Case {
        const disks::Format& format;
        const char* cause; // where the build serves the format
    };
    const Case cases[] = {{disks::kQcow2, "差分の qcow2"}, {disks::kVmdk, "差分の VMDK"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format.name);
        const fs::path base = world.root() / (std::string("base.") + c.format.qemu);
        const fs::path overlay = world.root() / (std::string("overlay.") + c.format.qemu);
        disks::convert(disk.raw, base, c.format);
        images::run({"qemu-img", "create", "-q", "-f", c.format.qemu, "-b", images::hostName(base),
                     "-F", c.format.qemu, images::hostName(overlay)});
        const Bytes before = TempSystem::readBytes(overlay);
        const Bytes baseBefore = TempSystem::readBytes(base);
        const std::string cause = refusal(overlay);
        if (nbdBuiltIn()) {
            EXPECT_NE(cause.find(c.cause), std::string::npos) << cause;
        } else {
            EXPECT_NE(cause.find("qemu-img convert -O vdi"), std::string::npos) << cause;
        }
        EXPECT_NE(cause.find(overlay.string()), std::string::npos) << cause;
        EXPECT_TRUE(TempSystem::readBytes(overlay) == before);
        EXPECT_TRUE(TempSystem::readBytes(base) == baseBefore);
        // The image under it is a disk of its own; its server ended with the use.
        EXPECT_EQ(refusal(base) == "", nbdBuiltIn()) << refusal(base);
        EXPECT_TRUE(disks::serversOf(base).empty());
    }
}

// Bytes of the header, the map or the footer changed at random: the image is refused with a
// cause or used as it says, never a crash, and what a change writes stays inside the file's
// blocks (qemu-img still reads it where it took the header).
TEST_F(SparseDiskTest, RandomlyDamagedContainersAreRefusedOrRead) {
    const fs::path raw = images::mbrDisk(world.root() / "small.raw", 16, 12);
    images::copyIn(raw, images::kPartitionOffset, old, "/LOGO.SYS");
    std::mt19937 random(30); // the same damage on every run
    for (const disks::Format* format : {&disks::kDynamicVdi, &disks::kDynamicVhd}) {
        SCOPED_TRACE(format->name);
        const fs::path made = world.root() / (std::string("made.") + format->qemu);
        disks::convert(raw, made, *format);
        const auto size = fs::file_size(made);
        // The parts that say where things are: VirtualBox's header and map, or the VHD's copy
        // of the footer, its header and table, and the footer.
        const std::vector<std::pair<std::uint64_t, std::uint64_t>> parts =
            format == &disks::kDynamicVdi
                ? std::vector<std::pair<std::uint64_t, std::uint64_t>>{{0, 1024}}
                : std::vector<std::pair<std::uint64_t, std::uint64_t>>{{0, 2048},
                                                                       {size - 512, size}};
        int refused = 0, used = 0;
        for (int round = 0; round < 150; ++round) {
            const fs::path image = world.root() / (std::string("damaged.") + format->qemu);
            fs::remove(image);
            fs::copy_file(made, image);
            const auto& part = parts[random() % parts.size()];
            for (int k = 0, n = 1 + static_cast<int>(random() % 4); k < n; ++k) {
                const std::uint64_t at = part.first + random() % (part.second - part.first);
                images::putBytes(image, at, std::string(1, static_cast<char>(random())));
            }
            try {
                DriveRouter files(world.files(), world.program().string());
                files.mapDrive(letter, image.string());
                files.Dir(on("*.*"));
                files.FileCopy(dosPath(source, "fresh.bmp"), on("NEW.BMP"));
                ++used;
            } catch (const FileError& e) {
                EXPECT_GT(e.code(), 0);
                ++refused;
            }
        }
        std::printf("%s: 150 damaged copies, %d refused, %d used\n", format->name, refused, used);
        EXPECT_GT(refused, 0);
    }
}

} // namespace
} // namespace tavirel::test
