#include "core/FileError.h"
#include "tests/support/TempSystem.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

namespace tavirel::test {
namespace {

int codeOf(const std::function<void()>& operation) {
    try {
        operation();
    } catch (const FileError& e) {
        return e.code();
    }
    return 0;
}

class FileServicesTest : public ::testing::Test {
protected:
    TempSystem world;
    fs::path c = world.drive('C');
    PosixFileServices& files = world.files();
};

TEST_F(FileServicesTest, ResolvesNamesIgnoringCaseAndNeverLeavesTheDrive) {
    world.writeText(c / "windows" / "logow.sys", "wait");
    // The same place, whether reached through the drive's link or its real path.
    const auto same = [](const std::string& host, const fs::path& expected) {
        return fs::weakly_canonical(host) == fs::weakly_canonical(expected);
    };
    EXPECT_TRUE(same(files.hostPath("C:\\WINDOWS\\LOGOW.SYS"), c / "windows/logow.sys"));
    EXPECT_EQ(TempSystem::readText(files.HostFile("c:\\Windows\\LogoW.sys")), "wait");
    // ".." at the root stays at the root, whatever the text.
    EXPECT_TRUE(
        same(files.hostPath("C:\\..\\..\\..\\windows\\logow.sys"), c / "windows/logow.sys"));
    EXPECT_TRUE(same(files.hostPath("C:\\..\\.."), c));
    // A new name is taken as given.
    EXPECT_TRUE(same(files.hostPath("C:\\WINDOWS\\New.Bmp"), c / "windows/New.Bmp"));
    EXPECT_EQ(fs::path(files.hostPath("C:\\WINDOWS\\New.Bmp")).filename(), "New.Bmp");
}

TEST_F(FileServicesTest, MissingAndNotReadyDrives) {
    world.danglingDrive('D');
    EXPECT_EQ(codeOf([&] { files.hostPath("E:\\x"); }), ErrCode::DeviceUnavailable);
    EXPECT_EQ(codeOf([&] { files.hostPath("D:\\x"); }), ErrCode::DiskNotReady);
    EXPECT_EQ(files.FindFirstFileA("D:\\logo.sys"), -1);
    EXPECT_FALSE(files.IsDirectory("D:\\"));
    const auto drives = files.Drives();
    ASSERT_EQ(drives.size(), 3u); // C, D and the host root Z
    EXPECT_EQ(drives[0].letter, 'C');
    EXPECT_TRUE(drives[0].ready);
    EXPECT_FALSE(drives[1].ready);
    EXPECT_EQ(drives[2].letter, 'Z');
    EXPECT_EQ(drives[2].target, "/");
}

TEST_F(FileServicesTest, ProgramDirectoryAndPerDriveCurrentDirectory) {
    const std::string program = files.ProgramDirectory();
    EXPECT_EQ(program.substr(0, 3), "Z:\\");
    EXPECT_EQ(program.back(), '\\');
    EXPECT_EQ(files.hostPath(program + "x"), (fs::canonical(world.program()) / "x").string());

    fs::create_directories(c / "LOGOS");
    files.MakeCurrent("C:\\logos");
    EXPECT_EQ(files.CurrentDirectory(), "C:\\logos\\");
    EXPECT_EQ(fs::weakly_canonical(files.hostPath("a.bmp")),
              fs::weakly_canonical(c / "LOGOS/a.bmp"));
    files.MakeCurrent(program);
    EXPECT_EQ(files.CurrentDirectory('C'), "C:\\logos\\"); // kept per drive
    EXPECT_EQ(files.CurrentDirectory(), program);
    EXPECT_EQ(codeOf([&] { files.MakeCurrent("C:\\nothing"); }), ErrCode::PathNotFound);
}

TEST(FileServicesProgramDirectory, TheDriveWhoseFolderHoldsItMostClosely) {
    TempSystem world;
    const fs::path drives = world.program() / "drives";
    fs::create_directory_symlink(world.root(), drives / "q");         // holds the program
    fs::create_directory_symlink(world.program(), drives / "p");      // holds it closest
    fs::create_directory_symlink(world.root() / "pro", drives / "r"); // only starts alike
    fs::create_directories(world.root() / "pro");
    EXPECT_EQ(world.files().ProgramDirectory(), "P:\\");
    fs::remove(drives / "p");
    PosixFileServices again(world.program().string());
    EXPECT_EQ(again.ProgramDirectory(), "Q:\\prog\\");
}

TEST_F(FileServicesTest, DirectorySearchListsNormalRegularFilesInReaddirOrder) {
    for (const char* name :
         {"b.BMP", "a.bmp", "c.bmp", "ro.bmp", "d.txt", ".hidden.bmp", "sys.bmp", "hid.bmp"})
        world.writeText(c / "LOGOS" / name, "x");
    TempSystem::setReadOnly(c / "LOGOS" / "ro.bmp");
    fs::create_directories(c / "LOGOS" / "dir.bmp");
    ::mkfifo((c / "LOGOS" / "fifo.bmp").c_str(), 0644);
    fs::create_symlink(c / "LOGOS" / "gone", c / "LOGOS" / "dangling.bmp");
    fs::create_symlink(c / "LOGOS" / "a.bmp", c / "LOGOS" / "link.bmp");
    const bool xattrs = TempSystem::setDosAttrib(c / "LOGOS" / "sys.bmp", 0x4) &&
                        TempSystem::setDosAttrib(c / "LOGOS" / "hid.bmp", 0x22);

    std::vector<std::string> expected;
    DIR* dir = ::opendir((c / "LOGOS").c_str());
    while (const dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (name == "a.bmp" || name == "b.BMP" || name == "c.bmp" || name == "ro.bmp" ||
            name == "link.bmp" || (!xattrs && (name == "sys.bmp" || name == "hid.bmp")))
            expected.push_back(name);
    }
    ::closedir(dir);
    EXPECT_EQ(files.Dir("C:\\logos\\*.BMP"), expected);
    EXPECT_EQ(files.Dir("C:\\LOGOS\\A.BMP"), std::vector<std::string>{"a.bmp"});
    EXPECT_TRUE(files.Dir("C:\\nowhere\\*.bmp").empty());
    EXPECT_EQ(files.FindFirstFileA("C:\\LOGOS\\.hidden.bmp"), 1); // any attributes
    EXPECT_EQ(files.FindFirstFileA("C:\\LOGOS\\dir.bmp"), -1);
}

TEST_F(FileServicesTest, AttributesAndSetNormal) {
    const auto file = world.writeText(c / "f.bmp", "x");
    TempSystem::setReadOnly(file);
    EXPECT_EQ(files.GetAttr("C:\\F.BMP") & Attr::ReadOnly, Attr::ReadOnly);
    const bool xattrs = TempSystem::setDosAttrib(file, 0x26);
    if (xattrs) {
        EXPECT_EQ(files.GetAttr("C:\\f.bmp"),
                  Attr::ReadOnly | Attr::Hidden | Attr::System | Attr::Archive);
    }
    files.SetAttrNormal("C:\\f.bmp");
    EXPECT_EQ(files.GetAttr("C:\\f.bmp"), 0u);
    EXPECT_EQ(files.Dir("C:\\f.bmp").size(), 1u);
}

TEST_F(FileServicesTest, PositionedAccessKeepsTheLengthAndRefusesReadOnlyFiles) {
    const auto file = world.writeBytes(c / "f.bin", {1, 2, 3, 4, 5, 6});
    {
        auto out = files.OpenForWrite("C:\\f.bin");
        const std::uint8_t patch[4] = {9, 9, 9, 9};
        out->writeAt(4, patch, 4);
    }
    EXPECT_EQ(TempSystem::readBytes(file), (std::vector<std::uint8_t>{1, 2, 3, 4, 9, 9}));
    std::uint8_t in[8];
    files.OpenForRead("C:\\f.bin")->readAt(2, in, 8);
    EXPECT_EQ(std::vector<std::uint8_t>(in, in + 8),
              (std::vector<std::uint8_t>{3, 4, 9, 9, 0, 0, 0, 0}));

    TempSystem::setReadOnly(file);
    EXPECT_EQ(codeOf([&] { files.OpenForWrite("C:\\f.bin"); }),
              ErrCode::PathFileAccess); // even as root
    EXPECT_NO_THROW(files.OpenForRead("C:\\f.bin"));
    EXPECT_EQ(codeOf([&] { files.OpenForRead("C:\\missing.bin"); }), ErrCode::FileNotFound);
    fs::create_directories(c / "d.bin");
    EXPECT_EQ(codeOf([&] { files.OpenForRead("C:\\d.bin"); }), ErrCode::PathFileAccess);
    ::mkfifo((c / "p.bin").c_str(), 0644);
    EXPECT_EQ(codeOf([&] { files.OpenForRead("C:\\p.bin"); }),
              ErrCode::PathFileAccess); // never opened
}

TEST_F(FileServicesTest, CopyReplacesWholeOrNotAtAll) {
    const auto source = world.writeText(c / "src.bmp", "new content");
    const auto target = world.writeText(c / "WINDOWS" / "logow.sys", "old");
    files.FileCopy("C:\\src.bmp", "C:\\windows\\LOGOW.SYS");
    EXPECT_EQ(TempSystem::readText(target), "new content");
    files.FileCopy("C:\\src.bmp", "C:\\windows\\fresh.sys");
    EXPECT_EQ(TempSystem::readText(c / "WINDOWS" / "fresh.sys"), "new content");

    TempSystem::setReadOnly(target);
    world.writeText(source, "newer");
    fs::create_directories(c / "adir");
    struct Case {
        const char* source;
        const char* target;
        int code;
    };
    // clang-format off
    const Case cases[] = {
        {"C:\\src.bmp",     "C:\\windows\\logow.sys", ErrCode::PathFileAccess}, // read-only target
        {"C:\\missing.bmp", "C:\\windows\\logow.sys", ErrCode::FileNotFound},
        {"C:\\src.bmp",     "C:\\adir",               ErrCode::PathFileAccess}, // a directory
        {"C:\\src.bmp",     "C:\\nodir\\x.sys",       ErrCode::PathNotFound},
        {"C:\\adir",        "C:\\y.sys",              ErrCode::PathFileAccess},
    };
    // clang-format on
    for (const auto& k : cases)
        EXPECT_EQ(codeOf([&] { files.FileCopy(k.source, k.target); }), k.code) << k.source;
    EXPECT_EQ(TempSystem::readText(target), "new content");
    EXPECT_FALSE(fs::exists(c / "y.sys"));
    for (const auto& entry : fs::recursive_directory_iterator(c))
        EXPECT_EQ(entry.path().filename().string().find(".~tavirel"), std::string::npos)
            << entry.path();
    // The copy has normal attributes whatever the source had.
    TempSystem::setReadOnly(source);
    files.FileCopy("C:\\src.bmp", "C:\\copy.bmp");
    EXPECT_EQ(files.GetAttr("C:\\copy.bmp") & Attr::ReadOnly, 0u);
}

TEST_F(FileServicesTest, TextFilesByLineAndDelete) {
    files.WriteTextLines("C:\\t.ini", {"a = 1", "", "b"});
    EXPECT_EQ(TempSystem::readText(c / "t.ini"), "a = 1\r\n\r\nb\r\n");
    world.writeText(c / "mixed.ini", "one\r\ntwo\nthree\rfour");
    EXPECT_EQ(files.ReadTextLines("C:\\mixed.ini"),
              (std::vector<std::string>{"one", "two", "three", "four"}));
    world.writeText(c / "empty.ini", "");
    EXPECT_TRUE(files.ReadTextLines("C:\\empty.ini").empty());

    files.Kill("C:\\T.INI");
    EXPECT_FALSE(fs::exists(c / "t.ini"));
    EXPECT_EQ(codeOf([&] { files.Kill("C:\\t.ini"); }), ErrCode::FileNotFound);
}

TEST(FileServicesWindowsDirectory, FiftyCharacterBuffer) {
    TempSystem world;
    PosixFileServices normal(world.program().string());
    std::string buffer;
    EXPECT_EQ(normal.GetWindowsDirectoryA(buffer, 50), 10u);
    EXPECT_EQ(buffer, "C:\\WINDOWS");
    const std::string longDir = "C:\\" + std::string(47, 'W'); // 50 characters
    PosixFileServices tooLong(world.program().string(), longDir);
    buffer.clear();
    EXPECT_EQ(tooLong.GetWindowsDirectoryA(buffer, 50), 51u);
    EXPECT_TRUE(buffer.empty());
    EXPECT_EQ(tooLong.GetWindowsDirectoryA(buffer, 51), 50u);
}

} // namespace
} // namespace tavirel::test

namespace tavirel::test {
namespace {

TEST(FileServicesResolution, ARenamedDirectoryIsFoundAgain) {
    TempSystem world;
    const fs::path c = world.drive('C');
    world.writeText(c / "LOGOS" / "a.bmp", "first");
    PosixFileServices& files = world.files();
    EXPECT_EQ(TempSystem::readText(files.HostFile("C:\\LOGOS\\a.bmp")), "first");
    fs::rename(c / "LOGOS", c / "logos");
    world.writeText(c / "LOGOS2" / "a.bmp", "other");
    EXPECT_EQ(TempSystem::readText(files.HostFile("C:\\LOGOS\\a.bmp")), "first");
    fs::remove_all(c / "logos");
    EXPECT_THROW(files.HostFile("C:\\LOGOS\\a.bmp"), FileError);
}

} // namespace
} // namespace tavirel::test
