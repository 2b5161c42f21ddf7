#include "files/DriveRouter.h"
#include "files/FileError.h"
#include "tests/support/DiskImages.h"
#include "tests/support/ErrorCode.h"
#include "tests/support/NoPrograms.h"
#include "tests/support/TempSystem.h"

#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tavirel::test {
namespace {

std::vector<std::uint8_t> bytesOf(const std::string& s) {
    return {s.begin(), s.end()};
}

// A program folder whose drive C: is a FAT16 disk image with an MBR, holding a Windows 95
// tree; D: is a host folder. Everything goes through the router, as in the program.
class ImageDriveTest : public ::testing::Test {
protected:
    TempSystem world;
    fs::path d = world.drive('D');
    fs::path image = world.root() / "win95.img";
    std::uint64_t at = images::kPartitionOffset;
    std::unique_ptr<DriveRouter> files;

    void SetUp() override {
        images::mbrDisk(image, 16);
        fs::create_symlink(image, world.program() / "drives" / "c");
        const fs::path tree = world.root() / "tree";
        TempSystem::bitmap(tree / "LOGO.SYS", logoBitmap(320));
        TempSystem::bitmap(tree / "WINDOWS" / "LOGOW.SYS", logoBitmap(320, 16));
        TempSystem::bitmap(tree / "WINDOWS" / "LOGOS.SYS", logoBitmap(640));
        TempSystem::bitmap(tree / "LOGOS" / "sunrise.bmp", logoBitmap(320, 32));
        TempSystem::bitmap(tree / "LOGOS" / "Hidden.bmp", logoBitmap(320));
        TempSystem::bitmap(tree / "LOGOS" / "System.bmp", logoBitmap(320));
        TempSystem::bitmap(tree / "LOGOS" / "Locked.bmp", logoBitmap(320));
        TempSystem::writeText(tree / "LOGOS" / "notes.txt", "text");
        fs::create_directories(tree / "LOGOS" / "Old.bmp");
        images::copyTree(image, at, tree);
        images::attrib(image, at, "+h", "/LOGOS/Hidden.bmp");
        images::attrib(image, at, "+s", "/LOGOS/System.bmp");
        images::attrib(image, at, "+r", "/LOGOS/Locked.bmp");
        files = std::make_unique<DriveRouter>(world.files(), world.program().string());
    }
    std::string clean() {
        std::string report;
        return images::fsckClean(image, at, &report) ? "clean" : report;
    }
    std::vector<std::uint8_t> inImage(const std::string& path) {
        return images::readOut(image, at, path);
    }
};

TEST_F(ImageDriveTest, ListsNormalFilesOnlyAndReadsThemWhole) {
    EXPECT_EQ(files->Dir("C:\\LOGOS\\*.BMP"),
              (std::vector<std::string>{"sunrise.bmp", "Locked.bmp"}));
    EXPECT_EQ(files->SubDirectories("C:\\"), (std::vector<std::string>{"LOGOS", "WINDOWS"}));
    EXPECT_EQ(files->SubDirectories("C:\\LOGOS\\"), (std::vector<std::string>{"Old.bmp"}));
    EXPECT_TRUE(files->IsDirectory("c:\\windows"));
    EXPECT_FALSE(files->IsDirectory("C:\\LOGO.SYS"));
    EXPECT_EQ(files->FindFirstFileA("C:\\logos\\HIDDEN.BMP"), 1);
    EXPECT_EQ(files->FindFirstFileA("C:\\LOGOS\\none.bmp"), -1);
    EXPECT_EQ(files->GetAttr("C:\\LOGOS\\Hidden.bmp") & Attr::Hidden, Attr::Hidden);
    EXPECT_EQ(files->GetAttr("C:\\LOGOS\\System.bmp") & Attr::System, Attr::System);
    EXPECT_EQ(files->GetAttr("C:\\LOGOS\\Locked.bmp") & Attr::ReadOnly, Attr::ReadOnly);
    EXPECT_EQ(files->GetAttr("C:\\LOGOS\\Old.bmp") & Attr::Directory, Attr::Directory);

    // Read in pieces (the head, then past it) and whole, against the bytes mtools gives.
    const auto expected = encodeBitmap(logoBitmap(320, 32));
    const auto file = files->OpenForRead("C:\\LOGOS\\SUNRISE.BMP");
    ASSERT_EQ(file->size(), expected.size());
    std::vector<std::uint8_t> got(expected.size() + 10, 0xEE);
    file->readAt(0, got.data(), 54);
    file->readAt(54, got.data() + 54, expected.size() + 10 - 54);
    EXPECT_EQ(
        std::vector<std::uint8_t>(got.begin(), got.begin() + static_cast<long>(expected.size())),
        expected);
    EXPECT_EQ(got.back(), 0) << "bytes beyond the end read as zero";
    files->MakeCurrent("C:\\LOGOS\\");
    EXPECT_EQ(files->CurrentDirectory(), "C:\\LOGOS\\");
    EXPECT_EQ(files->Dir("*.txt"), std::vector<std::string>{"notes.txt"});
    EXPECT_EQ(files->ReadTextLines("notes.txt"), std::vector<std::string>{"text"});
    EXPECT_EQ(codeOf([&] { files->OpenForRead("C:\\LOGOS\\none.bmp"); }), ErrCode::FileNotFound);
    EXPECT_EQ(codeOf([&] { files->OpenForRead("C:\\LOGOS\\Old.bmp"); }), ErrCode::PathFileAccess);
    const auto drives = files->Drives();
    ASSERT_GE(drives.size(), 2u);
    EXPECT_EQ(drives[0].letter, 'C');
    EXPECT_TRUE(drives[0].ready);
}

TEST_F(ImageDriveTest, AListingReadsTheFolderOnceNotOnceAFile) {
    const fs::path many = world.root() / "many";
    for (int i = 0; i < 60; ++i)
        TempSystem::bitmap(many / ("logo" + std::to_string(i) + ".bmp"), logoBitmap(320, i % 5));
    images::makeDir(image, at, "/MANY");
    for (int i = 0; i < 60; ++i)
        images::copyIn(image, at, many / ("logo" + std::to_string(i) + ".bmp"),
                       "/MANY/logo" + std::to_string(i) + ".bmp");
    // An image last written an hour ago: its time tells every later write from that one.
    images::makeOld(image);
    // What the window does: the folder's names, then the header of each.
    const auto listAll = [&] {
        const auto names = files->Dir("C:\\MANY\\*.bmp");
        for (const std::string& name : names) {
            std::vector<std::uint8_t> header(54);
            files->OpenForRead("C:\\MANY\\" + name)->readAt(0, header.data(), header.size());
            const auto expected = encodeBitmap(logoBitmap(320, std::stoi(name.substr(4)) % 5));
            EXPECT_TRUE(std::equal(header.begin(), header.end(), expected.begin())) << name;
        }
        return names.size();
    };
    ImageDrive* drive = files->imageDrive('C');
    ASSERT_NE(drive, nullptr);
    const int before = drive->folderReads();
    EXPECT_EQ(listAll(), 60u);
    // The root and MANY, each read once whatever the number of files.
    EXPECT_EQ(drive->folderReads() - before, 2);
    const int listed = drive->folderReads();
    const int loads = drive->volumeLoads();
    EXPECT_EQ(listAll(), 60u);
    EXPECT_EQ(drive->folderReads(), listed) << "read again from what the listing kept";
    EXPECT_EQ(drive->volumeLoads(), loads);
    // The same listing, and a change, start no program.
    EXPECT_TRUE(withoutPrograms([&] {
        DriveRouter fresh(world.files(), world.program().string());
        ChangeScope change(fresh);
        fresh.FileCopy("C:\\MANY\\logo1.bmp", "C:\\MANY\\copy.bmp");
        fresh.Kill("C:\\MANY\\copy.bmp");
        return fresh.listHeads("C:\\MANY\\", "*.bmp", 54, "_Dmy").size() == 60 &&
               fresh.Dir("C:\\MANY\\*.bmp").size() == 60;
    }));
    // A write drops nothing that is still true: the next listing sees the new file.
    TempSystem::bitmap(d / "new.bmp", logoBitmap(320, 60 % 5));
    files->FileCopy("D:\\new.bmp", "C:\\MANY\\logo60.bmp");
    EXPECT_EQ(listAll(), 61u);
    EXPECT_EQ(images::readOut(image, at, "/MANY/logo60.bmp"), encodeBitmap(logoBitmap(320, 0)));
    EXPECT_EQ(clean(), "clean");
}

// What another program changes in the image after a listing is seen at the next one: what was
// read is dropped when the image's size or time changed.
TEST_F(ImageDriveTest, AnImageChangedOnTheHostIsListedAnew) {
    images::makeOld(image);
    EXPECT_EQ(files->Dir("C:\\LOGOS\\*.BMP"),
              (std::vector<std::string>{"sunrise.bmp", "Locked.bmp"}));
    ImageDrive* drive = files->imageDrive('C');
    ASSERT_NE(drive, nullptr);
    const int loads = drive->volumeLoads();
    EXPECT_EQ(files->Dir("C:\\LOGOS\\*.BMP").size(), 2u);
    EXPECT_EQ(drive->volumeLoads(), loads) << "an unchanged image is not read again";
    // An emulator (here mtools) adds a logo and rewrites another.
    TempSystem::bitmap(d / "dusk.bmp", logoBitmap(320, 9));
    images::copyIn(image, at, d / "dusk.bmp", "/LOGOS/dusk.bmp");
    images::copyIn(image, at, d / "dusk.bmp", "/LOGOS/sunrise.bmp");
    images::makeOld(image); // the size stays; only the time tells
    EXPECT_EQ(files->Dir("C:\\LOGOS\\*.BMP"),
              (std::vector<std::string>{"sunrise.bmp", "Locked.bmp", "dusk.bmp"}));
    std::vector<std::uint8_t> head(54);
    files->OpenForRead("C:\\LOGOS\\sunrise.bmp")->readAt(0, head.data(), head.size());
    const auto expected = encodeBitmap(logoBitmap(320, 9));
    EXPECT_TRUE(std::equal(head.begin(), head.end(), expected.begin()));
    EXPECT_GT(drive->volumeLoads(), loads);
}

// A folder deep down is found with one read of each folder on its way; a folder known by its
// short name, and a "folder" that is a file, are still told right.
TEST_F(ImageDriveTest, AFolderDeepDownIsListedInOneRound) {
    const fs::path tree = world.root() / "deep";
    TempSystem::writeText(tree / "A" / "B" / "f.bmp", "f");
    TempSystem::writeText(tree / "A" / "B[1]" / "g.bmp", "g");
    TempSystem::writeText(tree / "Long Folder Name" / "h.bmp", "h");
    images::copyTree(image, at, tree);
    images::makeOld(image);
    ImageDrive* drive = files->imageDrive('C');
    ASSERT_NE(drive, nullptr);
    files->Dir("C:\\*.*");
    const int before = drive->folderReads();
    EXPECT_EQ(files->Dir("C:\\A\\B\\*.bmp"), std::vector<std::string>{"f.bmp"});
    EXPECT_EQ(drive->folderReads() - before, 2) << "A and B, the root known already";
    EXPECT_EQ(files->Dir("C:\\A\\B[1]\\*.bmp"), std::vector<std::string>{"g.bmp"});
    EXPECT_EQ(files->Dir("C:\\LONGFO~1\\*.bmp"), std::vector<std::string>{"h.bmp"});
    EXPECT_EQ(files->Dir("C:\\long folder name\\*.bmp"), std::vector<std::string>{"h.bmp"});
    EXPECT_TRUE(files->Dir("C:\\A\\B\\f.bmp\\*.bmp").empty());
    EXPECT_TRUE(files->Dir("C:\\NONE\\B\\*.bmp").empty());
}

TEST_F(ImageDriveTest, CopiesBetweenTheImageAndHostFolders) {
    // A logo in the image to a host folder (the frame files), and a host bitmap into the image.
    files->FileCopy("C:\\LOGOS\\sunrise.bmp", "D:\\frame.bmp", CopyMode::Scratch);
    EXPECT_EQ(TempSystem::readBytes(d / "frame.bmp"), encodeBitmap(logoBitmap(320, 32)));
    files->FileCopy("C:\\LOGOS\\sunrise.bmp", "D:\\frame.bmp", CopyMode::Scratch);
    TempSystem::bitmap(d / "new.bmp", logoBitmap(640, 8));
    files->FileCopy("D:\\new.bmp", "C:\\WINDOWS\\LOGOW.SYS");
    EXPECT_EQ(inImage("/WINDOWS/LOGOW.SYS"), encodeBitmap(logoBitmap(640, 8)));
    EXPECT_EQ(clean(), "clean");
    // Within the image: the start logo's backup beside it, a new name of its own.
    files->FileCopy("C:\\logo.sys", "C:\\logo.bmp");
    EXPECT_EQ(inImage("/logo.bmp"), encodeBitmap(logoBitmap(320)));
    EXPECT_EQ(images::listing(image, at, "/WINDOWS").find("~TVR"), std::string::npos);
    EXPECT_EQ(clean(), "clean");
    // The header write-back patches bytes in place.
    const std::uint8_t count[4] = {7, 0, 0, 0};
    files->OpenForWrite("C:\\WINDOWS\\LOGOW.SYS")->writeAt(50, count, 4);
    auto expected = encodeBitmap(logoBitmap(640, 8));
    std::copy(count, count + 4, expected.begin() + 50);
    EXPECT_EQ(inImage("/WINDOWS/LOGOW.SYS"), expected);
    std::vector<std::uint8_t> again(4);
    files->OpenForRead("C:\\WINDOWS\\LOGOW.SYS")->readAt(50, again.data(), 4);
    EXPECT_EQ(again, std::vector<std::uint8_t>(count, count + 4)) << "the cache was dropped";
    files->WriteTextLines("C:\\LOGOS\\notes.txt", {"a", "b"});
    EXPECT_EQ(inImage("/LOGOS/notes.txt"), bytesOf("a\r\nb\r\n"));
    EXPECT_EQ(clean(), "clean");
}

TEST_F(ImageDriveTest, WritesEveryKindOfImageAndKeepsItsContainer) {
    const fs::path dir = world.root();
    images::floppy(dir / "floppy.img");
    images::mbrDisk(dir / "fat32.img", 32);
    images::mbrDisk(dir / "disk.vhd", 16, 20);
    images::appendVhdFooter(dir / "disk.vhd", true);
    images::mbrDisk(dir / "raw.img", 16, 20);
    images::vdiAround(dir / "raw.img", dir / "disk.vdi", true);
    struct Case {
        const char* file;
        std::uint64_t offset;
    };
    const Case cases[] = {{"floppy.img", 0},
                          {"fat32.img", images::kPartitionOffset},
                          {"disk.vhd", images::kPartitionOffset},
                          {"disk.vdi", images::kPartitionOffset + 4096}};
    TempSystem::bitmap(d / "new.bmp", logoBitmap(640, 8));
    for (const Case& c : cases) {
        const fs::path path = dir / c.file;
        const auto before = TempSystem::readBytes(path);
        files->mapDrive('E', path.string());
        files->FileCopy("D:\\new.bmp", "E:\\LOGO.SYS");
        files->FileCopy("D:\\new.bmp", "E:\\LOGO.SYS"); // once more, over the first
        EXPECT_EQ(images::readOut(path, c.offset, "/LOGO.SYS"), encodeBitmap(logoBitmap(640, 8)))
            << c.file;
        EXPECT_EQ(files->Dir("E:\\*.SYS"), std::vector<std::string>{"LOGO.SYS"}) << c.file;
        std::string report;
        EXPECT_TRUE(images::fsckClean(path, c.offset, &report)) << c.file << report;
        // The partition table, the VDI header and the VHD footer are not touched; the file
        // keeps its size.
        const auto after = TempSystem::readBytes(path);
        ASSERT_EQ(after.size(), before.size()) << c.file;
        if (c.offset > 0) {
            EXPECT_TRUE(std::equal(before.begin(), before.begin() + 4096, after.begin())) << c.file;
        }
        EXPECT_TRUE(std::equal(before.end() - 512, before.end(), after.end() - 512)) << c.file;
    }
}

TEST_F(ImageDriveTest, KeepsReadOnlyHiddenAndSystemFiles) {
    const auto locked = inImage("/LOGOS/Locked.bmp");
    TempSystem::writeText(d / "x.bmp", "x");
    // clang-format off
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"replace read-only",  [&] { files->FileCopy("D:\\x.bmp", "C:\\LOGOS\\Locked.bmp"); }},
        {"open read-only",     [&] { files->OpenForWrite("C:\\LOGOS\\Locked.bmp"); }},
        {"kill read-only",     [&] { files->Kill("C:\\LOGOS\\Locked.bmp"); }},
        {"replace hidden",     [&] { files->FileCopy("D:\\x.bmp", "C:\\LOGOS\\Hidden.bmp"); }},
        {"replace system",     [&] { files->FileCopy("D:\\x.bmp", "C:\\LOGOS\\System.bmp"); }},
        {"replace a folder",   [&] { files->FileCopy("D:\\x.bmp", "C:\\LOGOS\\Old.bmp"); }},
    };
    // clang-format on
    for (const auto& [what, action] : cases)
        EXPECT_EQ(codeOf(action), ErrCode::PathFileAccess) << what;
    // Kill does not see hidden or system files, as on Windows.
    EXPECT_EQ(codeOf([&] { files->Kill("C:\\LOGOS\\Hidden.bmp"); }), ErrCode::FileNotFound);
    EXPECT_EQ(codeOf([&] { files->Kill("C:\\LOGOS\\System.bmp"); }), ErrCode::FileNotFound);
    EXPECT_EQ(inImage("/LOGOS/Locked.bmp"), locked);
    const std::string names = images::listing(image, at, "/LOGOS");
    EXPECT_NE(names.find("Hidden.bmp"), std::string::npos);
    EXPECT_NE(names.find("System.bmp"), std::string::npos);
    // Set to normal, the read-only file can be replaced and killed.
    files->SetAttrNormal("C:\\LOGOS\\Locked.bmp");
    EXPECT_EQ(files->GetAttr("C:\\LOGOS\\Locked.bmp"), 0u);
    files->FileCopy("D:\\x.bmp", "C:\\LOGOS\\Locked.bmp");
    EXPECT_EQ(inImage("/LOGOS/Locked.bmp"), bytesOf("x"));
    files->Kill("C:\\LOGOS\\Locked.bmp");
    EXPECT_EQ(files->FindFirstFileA("C:\\LOGOS\\Locked.bmp"), -1);
    EXPECT_EQ(clean(), "clean");
}

TEST_F(ImageDriveTest, AFailedWriteLeavesTheOldFileAndACleanImage) {
    // A floppy nearly full: the new logo does not fit beside the old one.
    const fs::path floppy = images::floppy(world.root() / "a.img");
    fs::remove(world.program() / "drives" / "c");
    fs::create_symlink(floppy, world.program() / "drives" / "a");
    TempSystem::bitmap(d / "old.sys", logoBitmap(320));
    images::copyIn(floppy, 0, d / "old.sys", "/LOGO.SYS");
    TempSystem::writeBytes(d / "filler", std::vector<std::uint8_t>(1200000, 1));
    images::copyIn(floppy, 0, d / "filler", "/FILLER");
    TempSystem::bitmap(d / "new.sys", logoBitmap(320, 5));
    EXPECT_EQ(codeOf([&] { files->FileCopy("D:\\new.sys", "A:\\LOGO.SYS"); }), ErrCode::DiskFull);
    EXPECT_EQ(images::readOut(floppy, 0, "/LOGO.SYS"), encodeBitmap(logoBitmap(320)));
    EXPECT_EQ(images::listing(floppy, 0, "/").find("~TVR"), std::string::npos);
    std::string report;
    EXPECT_TRUE(images::fsckClean(floppy, 0, &report)) << report;
}

TEST_F(ImageDriveTest, ShiftJisNamesKeepTheirBytes) {
    TempSystem::writeText(d / "sjis.bmp", "sjis");
    images::copyIn(image, at, d / "sjis.bmp", "/LOGOS/SJIS0001.BMP");
    images::copyIn(image, at, d / "sjis.bmp", "/LOGOS/日本語.bmp");
    // テスト.BMP as a Japanese Windows writes it: a short name in code page 932.
    const std::string testo = "\x83\x65\x83\x58\x83\x67";
    images::patchShortName(image, "SJIS0001BMP", testo + "  BMP");
    const auto names = files->Dir("C:\\LOGOS\\*.bmp");
    const std::string sjisName = testo + ".BMP";
    EXPECT_NE(std::find(names.begin(), names.end(), sjisName), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "日本語.bmp"), names.end());
    EXPECT_EQ(files->ReadTextLines("C:\\LOGOS\\" + sjisName), std::vector<std::string>{"sjis"});
    files->FileCopy("C:\\LOGOS\\" + sjisName, "C:\\WINDOWS\\LOGOS.SYS");
    EXPECT_EQ(inImage("/WINDOWS/LOGOS.SYS"), bytesOf("sjis"));
    // The short name is rewritten as it stands, its bytes kept.
    files->FileCopy("C:\\LOGOS\\sunrise.bmp", "C:\\LOGOS\\" + sjisName);
    EXPECT_EQ(inImage("/LOGOS/テスト.BMP"), encodeBitmap(logoBitmap(320, 32)));
    EXPECT_EQ(files->Dir("C:\\LOGOS\\*.bmp"), names);
    files->OpenForWrite("C:\\LOGOS\\" + sjisName)->writeAt(0, "x", 1);
    auto patched = encodeBitmap(logoBitmap(320, 32));
    patched[0] = 'x';
    EXPECT_EQ(inImage("/LOGOS/テスト.BMP"), patched);
    // A new file named in code page 932 gets that short name and nothing else.
    files->FileCopy("C:\\LOGOS\\sunrise.bmp", "C:\\LOGOS\\\x83\x65.BMP");
    EXPECT_EQ(inImage("/LOGOS/テ.BMP"), encodeBitmap(logoBitmap(320, 32)));
    const auto after = files->Dir("C:\\LOGOS\\*.bmp");
    EXPECT_NE(std::find(after.begin(), after.end(), "\x83\x65.BMP"), after.end());
    files->FileCopy("C:\\LOGOS\\" + sjisName, "D:\\copy.bmp");
    EXPECT_EQ(TempSystem::readBytes(d / "copy.bmp"), patched);
    EXPECT_EQ(files->GetAttr("C:\\LOGOS\\" + sjisName), Attr::Archive);
    EXPECT_EQ(clean(), "clean");
}

TEST_F(ImageDriveTest, BracketsInANameAreNoPattern) {
    // A pattern reader would take "a[12].bmp" for a1.bmp and a2.bmp.
    for (const char* name : {"a1.bmp", "a2.bmp", "a[12].bmp"}) {
        TempSystem::writeText(d / name, name);
        images::copyIn(image, at, d / name, std::string("/LOGOS/") + name);
    }
    EXPECT_EQ(files->ReadTextLines("C:\\LOGOS\\a[12].bmp"), std::vector<std::string>{"a[12].bmp"});
    std::vector<std::uint8_t> head(9);
    files->OpenForRead("C:\\LOGOS\\a[12].bmp")->readAt(0, head.data(), head.size());
    EXPECT_EQ(head, bytesOf("a[12].bmp"));
    files->Kill("C:\\LOGOS\\a[12].bmp");
    const auto names = files->Dir("C:\\LOGOS\\a*.bmp");
    EXPECT_EQ(names, (std::vector<std::string>{"a1.bmp", "a2.bmp"}));
    EXPECT_EQ(inImage("/LOGOS/a1.bmp"), bytesOf("a1.bmp"));
    files->FileCopy("D:\\a1.bmp", "C:\\LOGOS\\b[1].bmp");
    EXPECT_EQ(files->ReadTextLines("C:\\LOGOS\\B[1].BMP"), std::vector<std::string>{"a1.bmp"});
    EXPECT_NE(images::listing(image, at, "/LOGOS").find("b[1].bmp"), std::string::npos);
    EXPECT_EQ(clean(), "clean");
}

TEST_F(ImageDriveTest, RefusesToWriteAnImageAnEmulatorHoldsOpen) {
    // QEMU takes OFD byte-range locks on the disks of a running machine.
    const int fd = ::open(image.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    struct flock lock {};
    lock.l_type = F_RDLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 100;
    lock.l_len = 1;
    ASSERT_EQ(::fcntl(fd, F_OFD_SETLK, &lock), 0);
    const auto before = TempSystem::readBytes(image);
    std::string cause;
    try {
        files->FileCopy("C:\\LOGOS\\sunrise.bmp", "C:\\WINDOWS\\LOGOW.SYS");
        ADD_FAILURE() << "written while the emulator holds the disk";
    } catch (const FileError& e) {
        EXPECT_EQ(e.code(), ErrCode::PermissionDenied);
        cause = e.causeText();
    }
    EXPECT_NE(cause.find(image.string() + " は他のプログラムが使っています。"), std::string::npos)
        << cause;
    EXPECT_NE(cause.find("先にエミュレーターを終了してください"), std::string::npos) << cause;
    EXPECT_EQ(codeOf([&] { files->Kill("C:\\LOGOS\\notes.txt"); }), ErrCode::PermissionDenied);
    EXPECT_EQ(codeOf([&] { files->SetAttrNormal("C:\\LOGOS\\Locked.bmp"); }),
              ErrCode::PermissionDenied);
    EXPECT_TRUE(TempSystem::readBytes(image) == before) << "not a byte changed";
    // Reading is still allowed while the emulator runs.
    EXPECT_EQ(files->Dir("C:\\LOGOS\\*.bmp").size(), 2u);
    ::close(fd);
    files->FileCopy("C:\\LOGOS\\sunrise.bmp", "C:\\WINDOWS\\LOGOW.SYS");
    EXPECT_EQ(inImage("/WINDOWS/LOGOW.SYS"), encodeBitmap(logoBitmap(320, 32)));
    EXPECT_EQ(clean(), "clean");
}

// A FIFO where an image should be is refused at once: nothing waits for a writer that never
// comes, neither a --drive, nor a drives/ entry, nor a FIFO put in place of a mapped image.
TEST_F(ImageDriveTest, AFifoInPlaceOfAnImageIsRefusedAtOnce) {
    const fs::path fifo = world.root() / "fifo.img";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_symlink(fifo, world.program() / "drives" / "f");
    const fs::path swapped = world.root() / "swapped.img";
    fs::copy_file(image, swapped);
    files->mapDrive('G', swapped.string());
    fs::remove(swapped);
    ASSERT_EQ(::mkfifo(swapped.c_str(), 0600), 0);
    // In a child, so that a hang shows as a failure instead of a test that never ends.
    const pid_t child = ::fork();
    if (child == 0) {
        bool ok =
            codeOf([&] { files->mapDrive('E', fifo.string()); }) == ErrCode::DeviceUnavailable;
        const auto drives = files->Drives();
        for (const DriveInfo& drive : drives) ok = ok && !(drive.letter == 'F' && drive.ready);
        ok = ok && codeOf([&] { files->Dir("F:\\*.*"); }) == ErrCode::DiskNotReady;
        ok = ok && codeOf([&] { files->Dir("G:\\*.*"); }) == ErrCode::DeviceUnavailable;
        ok = ok && codeOf([&] { files->WriteTextLines("G:\\A.TXT", {"a"}); }) ==
                       ErrCode::DeviceUnavailable;
        ::_exit(ok ? 0 : 1);
    }
    int status = -1;
    for (int i = 0; i < 500 && ::waitpid(child, &status, WNOHANG) == 0; ++i) ::usleep(10000);
    if (!WIFEXITED(status)) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        FAIL() << "a FIFO kept the drive waiting";
    }
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(ImageDriveTest, DriveOptionMapsFoldersAndImagesForThisRun) {
    const fs::path other = world.root() / "other";
    TempSystem::writeText(other / "a.bmp", "a");
    files->mapDrive('E', other.string());
    const fs::path second = world.root() / "second.img"; // C: is this image's original
    fs::copy_file(image, second);
    files->mapDrive('f', second.string());
    EXPECT_EQ(files->Dir("E:\\*.bmp"), std::vector<std::string>{"a.bmp"});
    EXPECT_EQ(files->Dir("F:\\LOGOS\\*.bmp").size(), 2u);
    const auto drives = files->Drives();
    std::string letters;
    for (const auto& drive : drives) letters += drive.letter;
    EXPECT_EQ(letters.find("CDEF"), 0u) << letters;
    const auto messageOf = [&](const std::string& path) {
        try {
            files->mapDrive('G', path);
        } catch (const FileError& e) {
            return e.causeText();
        }
        return std::string();
    };
    EXPECT_NE(messageOf((world.root() / "missing").string())
                  .find("そのようなフォルダーもファイルもありません"),
              std::string::npos);
    TempSystem::writeText(world.root() / "x.qcow2",
                          std::string("QFI\xfb") + std::string(600, '\0'));
    EXPECT_NE(messageOf((world.root() / "x.qcow2").string()).find("qcow2"), std::string::npos);
    EXPECT_NE(messageOf("/dev/null").find("フォルダーでもディスクイメージのファイルでもありません"),
              std::string::npos);
}

} // namespace
} // namespace tavirel::test
