/*
 * Sets up real folders and files through the host's file system, reaches them again under
 * DOS-style names, and compares contents, listings, attributes and error codes. The fixture tests
 * share one temporary drive seen from two sides: c is its folder on the host and dos() builds the
 * program's name for the same place. Tests that need their own drive table or Windows directory
 * build a separate TempSystem. Preparation goes through std::filesystem or the world's helpers
 * rather than the services under test, so a wrong path rule can't cancel itself out. Failures are
 * compared as numeric codes taken from the thrown error, and platform branches cover what only
 * Windows or only Linux can show.
 */
#include "core/Module1.h"
#include "core/Settings.h"
#include "files/FileError.h"
#include "tests/support/ErrorCode.h"
#include "tests/support/TempSystem.h"
#include "tests/support/TempSystemTest.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include "files/DriveRouter.h"
#include "tests/support/DiskImages.h"

#include <sys/stat.h>
#else
#include <windows.h>
#endif

namespace tavirel::test {
namespace {

using FileServicesTest = TempSystemTest;

// A host path from a name the program holds, which is UTF-8 on every system.
fs::path utf8Path(const std::string& name) {
    // The u8string tells fs::path that the bytes are UTF-8. A plain std::string would be read in
    // the ANSI code page on Windows and name a different file. The bytes are copied by iterator
    // because the two string types don't convert into each other.
    return fs::path(std::u8string(name.begin(), name.end()));
}

// Names are UTF-8 inside the program, whatever the system's code page: a folder named テスト lists,
// opens and holds Tavirel.ini like any other. (Windows' ANSI code page, 1252 under the tests'
// Wine, cannot spell the name at all.)
TEST_F(FileServicesTest, AFolderNamedOutsideTheAnsiCodePageIsAFolderLikeAnyOther) {
#ifdef _WIN32
    // Only a note in the test report, telling which code page a result was obtained under; the
    // outcome doesn't depend on it.
    RecordProperty("ansi_code_page", static_cast<int>(::GetACP()));
#endif
    const std::string folder = "テスト";
    const std::string logo = "ロゴ.bmp";
    const fs::path host = c / utf8Path(folder);
    const auto bytes = encodeBitmap(logoBitmap(320, 3));
    TempSystem::writeBytes(host / utf8Path(logo), bytes);
    fs::create_directories(host / utf8Path("下"));

    const auto folders = files.SubDirectories(dos());
    EXPECT_NE(std::find(folders.begin(), folders.end(), folder), folders.end());
    EXPECT_TRUE(files.IsDirectory(dos(folder)));
    EXPECT_EQ(files.SubDirectories(dos(folder)), std::vector<std::string>{"下"});
    EXPECT_EQ(files.Dir(dos(folder + "\\*.bmp")), std::vector<std::string>{logo});
    const auto heads = files.listHeads(dos(folder + "\\"), "*.bmp", 54, "_Dmy");
    // A fatal check, because the next lines index the first element.
    ASSERT_EQ(heads.size(), 1u);
    EXPECT_EQ(heads[0].name, logo);
    // A head holds just the 54 bytes asked for, not the whole file, so the expected value is cut
    // to the same length.
    EXPECT_EQ(heads[0].bytes, std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 54));
    EXPECT_EQ(files.FindFirstFileA(dos(folder + "\\" + logo)), 1);
    const std::string read = world.readThrough(dos(folder + "\\" + logo));
    EXPECT_EQ(std::vector<std::uint8_t>(read.begin(), read.end()), bytes);
    files.FileCopy(dos(folder + "\\" + logo), dos(folder + "\\写し.bmp"));
    EXPECT_EQ(TempSystem::readBytes(host / utf8Path("写し.bmp")), bytes);

    // The settings of a program whose folder it is are written there and read back.
    files.MakeCurrent(dos(folder));
    // The folder was given without a trailing backslash and is reported with one. SaveData and
    // LoadData take no path, so this current folder is what decides where the settings file goes;
    // it must be set before either call.
    EXPECT_EQ(files.CurrentDirectory(), dos(folder + "\\"));
    Module1 m;
    m.RootDirectory = dos();
    m.WindowsDirectory = dos("WINDOWS\\");
    m.RecentDirectory = dos(folder + "\\");
    SaveData(files, m);
    // The searched text leaves out the trailing backslash, so the check holds whether or not the
    // file stores it; the exact value is checked after loading.
    EXPECT_NE(TempSystem::readText(host / kSettingsFile).find("RecentDirectory = " + dos(folder)),
              std::string::npos);
    // A fresh object, so the value compared below can only have come from the file and not from
    // what was just saved.
    Module1 back;
    std::array<std::string, 3> assignments{};
    LoadData(files, back, assignments);
    EXPECT_EQ(back.RecentDirectory, dos(folder + "\\"));
    files.MakeCurrent(files.ProgramDirectory());
}

TEST_F(FileServicesTest, ResolvesNamesIgnoringCaseAndNeverLeavesTheDrive) {
    world.writeText(c / "windows" / "logow.sys", "wait");
    // Adding 32 turns an upper-case ASCII letter into its lower-case form, for example 'D' (68)
    // into 'd' (100). Drive letter, folder and file name thus all differ in case from what is
    // really there.
    EXPECT_EQ(world.readThrough(dosPath(static_cast<char>(letter + 32), "Windows\\LogoW.sys")),
              "wait");
    // ".." at the root stays at the root, whatever the text.
    EXPECT_EQ(world.readThrough(dos("..\\..\\..\\windows\\logow.sys")), "wait");
    // Surplus ".." steps are dropped at the root, and the root keeps its backslash, unlike other
    // folders.
    EXPECT_EQ(files.FullPath(dos("..\\..")), dos());
    // FullPath works on the text: it raises the drive letter but keeps "Windows" as given,
    // although the folder on disk is spelled "windows".
    EXPECT_EQ(files.FullPath(dosPath(static_cast<char>(letter + 32), "Windows")), dos("Windows"));
    // A new name is taken as given.
    files.WriteTextLines(dos("WINDOWS\\New.Bmp"), {"new"});
    // Listing the host folder proves two things at once: the file went into the existing "windows"
    // instead of a new "WINDOWS" beside it, and its own mixed-case name was kept.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(c / "windows"))
        names.push_back(entry.path().filename().string());
    // Directory order is unspecified. Sorting by byte puts 'N' (78) before 'l' (108), hence the
    // expected order.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"New.Bmp", "logow.sys"}));
#ifndef _WIN32
    // On Linux, the same place whether reached through the drive's link or its real path.
    const auto same = [](const std::string& host, const fs::path& expected) {
        // weakly_canonical resolves links and also accepts a path whose last part doesn't exist,
        // so differing routes to one place compare equal.
        return fs::weakly_canonical(host) == fs::weakly_canonical(expected);
    };
    EXPECT_TRUE(same(files.hostPath(dos("WINDOWS\\LOGOW.SYS")), c / "windows/logow.sys"));
    EXPECT_TRUE(
        same(files.hostPath(dos("..\\..\\..\\windows\\logow.sys")), c / "windows/logow.sys"));
    EXPECT_TRUE(same(files.hostPath(dos("..\\..")), c));
    EXPECT_TRUE(same(files.hostPath(dos("WINDOWS\\New.Bmp")), c / "windows/New.Bmp"));
    EXPECT_EQ(fs::path(files.hostPath(dos("WINDOWS\\New.Bmp"))).filename(), "New.Bmp");
#endif
}

TEST_F(FileServicesTest, MissingAndNotReadyDrives) {
    // Each search starts one letter past the previous drive, so the three letters differ. The
    // drive d gets an entry whose folder is missing, while e is only picked and gets no entry.
    const char d = world.freeLetter(static_cast<char>(letter + 1));
    world.danglingDrive(d);
    const char e = world.freeLetter(static_cast<char>(d + 1));
    // A letter without an entry gives DeviceUnavailable on both systems, but a drive whose folder
    // is gone is reported differently depending on the environment, so its expected code is chosen
    // at run time.
    const int notReady =
        TempSystem::missingFolderIsNotReady() ? ErrCode::DiskNotReady : ErrCode::DeviceUnavailable;
    EXPECT_EQ(codeOf([&] { files.OpenForRead(dosPath(e, "x")); }), ErrCode::DeviceUnavailable);
    EXPECT_EQ(codeOf([&] { files.OpenForRead(dosPath(d, "x")); }), notReady);
    EXPECT_EQ(codeOf([&] { files.Kill(dosPath(d, "x")); }), notReady);
    // The two queries answer -1 and false for the same drive that makes opening and deleting
    // throw; callers can probe a drive without catching anything.
    EXPECT_EQ(files.FindFirstFileA(dosPath(d, "logo.sys")), -1);
    EXPECT_FALSE(files.IsDirectory(dosPath(d)));
    const auto drives = files.Drives();
#ifdef _WIN32
    // The system's own drive is listed, ready, with its label.
    const auto system = std::find_if(drives.begin(), drives.end(),
                                     [](const DriveInfo& drive) { return drive.letter == 'C'; });
    ASSERT_NE(system, drives.end());
    EXPECT_TRUE(system->ready);
#else
    EXPECT_EQ(codeOf([&] { files.hostPath(dosPath(e, "x")); }), ErrCode::DeviceUnavailable);
    EXPECT_EQ(codeOf([&] { files.hostPath(dosPath(d, "x")); }), ErrCode::DiskNotReady);
    // The drive with the missing folder is still listed, marked not ready, while the unused letter
    // e is absent. The check is fatal because the lines below index the list.
    ASSERT_EQ(drives.size(), 3u); // C, D and the host root Z
    EXPECT_EQ(drives[0].letter, 'C');
    EXPECT_TRUE(drives[0].ready);
    EXPECT_FALSE(drives[1].ready);
    EXPECT_EQ(drives[2].letter, 'Z');
    EXPECT_EQ(drives[2].target, "/");
#endif
}

TEST_F(FileServicesTest, ProgramDirectoryAndPerDriveCurrentDirectory) {
    const std::string program = files.ProgramDirectory();
    // The closing backslash is part of the contract: file names are appended directly to this
    // string, as with "x" below.
    EXPECT_EQ(program.back(), '\\');
#ifdef _WIN32
    EXPECT_EQ(program, world.program().string() + "\\");
#else
    EXPECT_EQ(program.substr(0, 3), "Z:\\");
    // hostPath returns the path with links resolved, so the expected side needs canonical() too,
    // in case the temporary folder is itself reached through a link.
    EXPECT_EQ(files.hostPath(program + "x"), (fs::canonical(world.program()) / "x").string());
#endif

    fs::create_directories(c / "LOGOS");
    files.MakeCurrent(dos("logos"));
    // The current folder is reported as it was given, "logos", not as the disk spells it, "LOGOS".
    EXPECT_EQ(files.CurrentDirectory(), dos("logos\\"));
    EXPECT_EQ(files.FullPath("a.bmp"), dos("logos\\a.bmp"));
    // A "." step and the trailing backslash both vanish; only a root keeps its backslash.
    EXPECT_EQ(files.FullPath(dos("LOGOS\\.\\")), dos("LOGOS"));
    // A lone backslash means the root of the current drive, not of the program's drive.
    EXPECT_EQ(files.FullPath("\\"), dos());
    // Without a backslash after the colon the name is relative to that drive's current folder:
    // logos, then b, then back up, then c.bmp. The folder b doesn't exist and needn't, since ".."
    // is worked out on the text. The braces matter: they build a two-character string, whereas
    // parentheses would select the count-and-character constructor.
    EXPECT_EQ(files.FullPath(std::string{letter, ':'} + "b\\..\\c.bmp"), dos("logos\\c.bmp"));
#ifndef _WIN32
    EXPECT_EQ(fs::weakly_canonical(files.hostPath("a.bmp")),
              fs::weakly_canonical(c / "LOGOS/a.bmp"));
#endif
    files.MakeCurrent(program);
    EXPECT_EQ(files.CurrentDirectory(letter), dos("logos\\")); // kept per drive
    EXPECT_EQ(files.CurrentDirectory(), program);
    EXPECT_EQ(files.FullPath(std::string{letter, ':'} + "a.bmp"), dos("logos\\a.bmp"));
    EXPECT_EQ(codeOf([&] { files.MakeCurrent(dos("nothing")); }), ErrCode::PathNotFound);
}

#ifndef _WIN32
// drives/ names a drive by its letter in either case; where both are there the lower case one
// counts, as Wine's dosdevices/ would have it.
TEST(FileServicesDriveTable, AnUpperCaseEntryIsADriveToo) {
    TempSystem world;
    const fs::path drives = world.program() / "drives";
    const fs::path disk = world.root() / "disk";
    TempSystem::writeText(disk / "LOGO.SYS", "start");
    fs::create_directory_symlink(disk, drives / "D");
    fs::create_directory_symlink(world.program(), drives / "P");
    // These two links are made before their targets exist, which POSIX allows; the writes below
    // supply the folders. Having both q and Q needs a file system that tells case apart.
    fs::create_directory_symlink(world.root() / "second", drives / "q");
    fs::create_directory_symlink(world.root() / "first", drives / "Q");
    TempSystem::writeText(world.root() / "second" / "which.txt", "lower case");
    TempSystem::writeText(world.root() / "first" / "which.txt", "upper case");
    PosixFileServices& files = world.files();

    EXPECT_EQ(world.readThrough("D:\\LOGO.SYS"), "start");
    EXPECT_EQ(files.FindFirstFileA("D:\\logo.sys"), 1);
    files.WriteTextLines("D:\\NEW.TXT", {"written"});
    EXPECT_EQ(TempSystem::readText(disk / "NEW.TXT"), "written\r\n");
    EXPECT_EQ(files.Dir("D:\\*.SYS"), std::vector<std::string>{"LOGO.SYS"});
    EXPECT_EQ(world.readThrough("Q:\\which.txt"), "lower case");
    std::string letters;
    for (const DriveInfo& drive : files.Drives())
        if (drive.ready) letters += drive.letter;
    // Q appears once although two entries name it, and the host root Z comes last. The letters are
    // gathered before A is linked further down.
    EXPECT_EQ(letters, "DPQZ");
    EXPECT_EQ(files.ProgramDirectory(), "P:\\");

    // A disk image named by an upper-case letter is a drive as well.
    const fs::path floppy = images::floppy(world.root() / "floppy.img");
    images::copyIn(floppy, 0, disk / "LOGO.SYS", "/LOGO.SYS");
    fs::create_symlink(floppy, drives / "A");
    // Here the link leads to a regular file holding a disk image instead of a folder. The router
    // is built over the same services once that link is in place, and drive A is asked through it.
    DriveRouter router(files, world.program().string());
    EXPECT_NE(router.imageDrive('A'), nullptr);
    EXPECT_EQ(router.Dir("A:\\*.SYS"), std::vector<std::string>{"LOGO.SYS"});
    EXPECT_EQ(router.FindFirstFileA("A:\\LOGO.SYS"), 1);
}

// The program's drive comes from the drive table of drives/.
TEST(FileServicesProgramDirectory, TheDriveWhoseFolderHoldsItMostClosely) {
    TempSystem world;
    const fs::path drives = world.program() / "drives";
    fs::create_directory_symlink(world.root(), drives / "q");         // holds the program
    fs::create_directory_symlink(world.program(), drives / "p");      // holds it closest
    // With the program in "prog", the path ending in "pro" is a prefix of it as text but not one
    // of its parent folders. A plain string comparison would accept r, and after p is removed
    // would even prefer it to q as the longer match.
    fs::create_directory_symlink(world.root() / "pro", drives / "r"); // only starts alike
    fs::create_directories(world.root() / "pro");
    EXPECT_EQ(world.files().ProgramDirectory(), "P:\\");
    fs::remove(drives / "p");
    // A second object is built after the link is removed, so its answer reflects the present table
    // whatever the first one may have remembered.
    PosixFileServices again(world.program().string());
    EXPECT_EQ(again.ProgramDirectory(), "Q:\\prog\\");
}
#endif

TEST_F(FileServicesTest, DirectorySearchListsNormalRegularFilesInReaddirOrder) {
    for (const char* name :
         {"b.BMP", "a.bmp", "c.bmp", "ro.bmp", "d.txt", ".hidden.bmp", "sys.bmp", "hid.bmp"})
        world.writeText(c / "LOGOS" / name, "x");
    TempSystem::setReadOnly(c / "LOGOS" / "ro.bmp");
    fs::create_directories(c / "LOGOS" / "dir.bmp");
#ifdef _WIN32
    // A leading dot hides a file only on Linux; here the attribute does.
    TempSystem::setDosAttrib(c / "LOGOS" / ".hidden.bmp", Attr::Hidden);
#else
    // FIFOs and links to files are Linux's own.
    ::mkfifo((c / "LOGOS" / "fifo.bmp").c_str(), 0644);
    // Its target was never created, so this link must be left out, while the link to a.bmp below
    // counts as a regular file and is listed under its own name.
    fs::create_symlink(c / "LOGOS" / "gone", c / "LOGOS" / "dangling.bmp");
    fs::create_symlink(c / "LOGOS" / "a.bmp", c / "LOGOS" / "link.bmp");
#endif
    // 0x4 is the system mark and 0x22 is hidden plus archive. Where the file system can't store
    // such marks, both files stay ordinary and the expected list has to include them.
    const bool xattrs = TempSystem::setDosAttrib(c / "LOGOS" / "sys.bmp", 0x4) &&
                        TempSystem::setDosAttrib(c / "LOGOS" / "hid.bmp", 0x22);

    // The file system's own order: readdir on Linux, FindFirstFile on Windows.
    std::vector<std::string> expected;
    // The expected names are collected in the order the directory yields them, because the
    // comparison with Dir covers order as well as membership. Neither side may be sorted.
    for (const auto& e : fs::directory_iterator(c / "LOGOS")) {
        const std::string name = e.path().filename().string();
        if (name == "a.bmp" || name == "b.BMP" || name == "c.bmp" || name == "ro.bmp" ||
            name == "link.bmp" || (!xattrs && (name == "sys.bmp" || name == "hid.bmp")))
            expected.push_back(name);
    }
    EXPECT_EQ(files.Dir(dos("logos\\*.BMP")), expected);
    // A full name works as a pattern too, and the result carries the disk's spelling rather than
    // the caller's.
    EXPECT_EQ(files.Dir(dos("LOGOS\\A.BMP")), std::vector<std::string>{"a.bmp"});
    // A missing folder gives an empty list here, whereas SubDirectories throws for one.
    EXPECT_TRUE(files.Dir(dos("nowhere\\*.bmp")).empty());
    EXPECT_EQ(files.FindFirstFileA(dos("LOGOS\\.hidden.bmp")), 1); // any attributes
    EXPECT_EQ(files.FindFirstFileA(dos("LOGOS\\dir.bmp")), -1);
}

TEST_F(FileServicesTest, AttributesAndSetNormal) {
    const auto file = world.writeText(c / "f.bmp", "x");
    TempSystem::setReadOnly(file);
    EXPECT_EQ(files.GetAttr(dos("F.BMP")) & Attr::ReadOnly, Attr::ReadOnly);
    // 0x26 is archive (0x20), system (0x04) and hidden (0x02), without read-only. The ReadOnly
    // expected below is the mark set earlier, which must survive beside these.
    const bool xattrs = TempSystem::setDosAttrib(file, 0x26);
    if (xattrs) {
        EXPECT_EQ(files.GetAttr(dos("f.bmp")),
                  Attr::ReadOnly | Attr::Hidden | Attr::System | Attr::Archive);
    }
    files.SetAttrNormal(dos("f.bmp"));
    // Bits that the environment sets on its own are masked out, so zero means that no mark from
    // this test is left.
    EXPECT_EQ(files.GetAttr(dos("f.bmp")) & ~TempSystem::attributesAlwaysSet(), 0u);
    // Dir leaves out hidden and system files, so finding the file again confirms from the outside
    // that those marks are gone.
    EXPECT_EQ(files.Dir(dos("f.bmp")).size(), 1u);
}

TEST_F(FileServicesTest, PositionedAccessKeepsTheLengthAndRefusesReadOnlyFiles) {
    const auto file = world.writeBytes(c / "f.bin", {1, 2, 3, 4, 5, 6});
    {
        // The inner block destroys the writer before the file is read back, so the comparison sees
        // finished output.
        auto out = files.OpenForWrite(dos("f.bin"));
        const std::uint8_t patch[4] = {9, 9, 9, 9};
        // Positions count from zero. Four bytes from position 4 would end at 8, but the file has
        // 6, so only two are written and the length stays as it was.
        out->writeAt(4, patch, 4);
    }
    EXPECT_EQ(TempSystem::readBytes(file), (std::vector<std::uint8_t>{1, 2, 3, 4, 9, 9}));
    std::uint8_t in[8];
    // Reading 8 bytes from position 2 finds only four. The buffer starts uninitialised, so the
    // zeros expected after them must come from readAt itself.
    files.OpenForRead(dos("f.bin"))->readAt(2, in, 8);
    EXPECT_EQ(std::vector<std::uint8_t>(in, in + 8),
              (std::vector<std::uint8_t>{3, 4, 9, 9, 0, 0, 0, 0}));

    TempSystem::setReadOnly(file);
    // Root passes over permission bits on Linux, so a plain open would succeed there; the refusal
    // has to come from looking at the mark first.
    EXPECT_EQ(codeOf([&] { files.OpenForWrite(dos("f.bin")); }),
              ErrCode::PathFileAccess); // even as root
    EXPECT_NO_THROW(files.OpenForRead(dos("f.bin")));
    EXPECT_EQ(codeOf([&] { files.OpenForRead(dos("missing.bin")); }), ErrCode::FileNotFound);
    fs::create_directories(c / "d.bin");
    EXPECT_EQ(codeOf([&] { files.OpenForRead(dos("d.bin")); }), ErrCode::PathFileAccess);
#ifdef _WIN32
    // A device name is no file in any folder.
    EXPECT_EQ(codeOf([&] { files.OpenForRead(dos("CON")); }), ErrCode::PathFileAccess);
    EXPECT_EQ(codeOf([&] { files.OpenForWrite(dos("LOGOS\\nul")); }), ErrCode::PathFileAccess);
#else
    ::mkfifo((c / "p.bin").c_str(), 0644);
    // An ordinary open of a FIFO for reading waits until somebody writes to it, so the file's type
    // must be examined beforehand or this test would hang.
    EXPECT_EQ(codeOf([&] { files.OpenForRead(dos("p.bin")); }),
              ErrCode::PathFileAccess); // never opened
#endif
}

TEST_F(FileServicesTest, CopyReplacesWholeOrNotAtAll) {
    const auto source = world.writeText(c / "src.bmp", "new content");
    const auto target = world.writeText(c / "WINDOWS" / "logow.sys", "old");
    // The target is named in another case than on disk. Reading back through the original host
    // path shows that the existing file was replaced and no second one created beside it.
    files.FileCopy(dos("src.bmp"), dos("windows\\LOGOW.SYS"));
    EXPECT_EQ(TempSystem::readText(target), "new content");
    files.FileCopy(dos("src.bmp"), dos("windows\\fresh.sys"));
    EXPECT_EQ(TempSystem::readText(c / "WINDOWS" / "fresh.sys"), "new content");

    TempSystem::setReadOnly(target);
    // The source now differs from what the target holds, so a failed copy that still touched the
    // target would show up in the check after the loop.
    world.writeText(source, "newer");
    fs::create_directories(c / "adir");
    struct Case {
        std::string source;
        std::string target;
        int code;
    };
    // clang-format off
    const Case cases[] = {
        {dos("src.bmp"),     dos("windows\\logow.sys"), ErrCode::PathFileAccess}, // read-only target
        {dos("missing.bmp"), dos("windows\\logow.sys"), ErrCode::FileNotFound},
        {dos("src.bmp"),     dos("adir"),               ErrCode::PathFileAccess}, // a directory
        {dos("src.bmp"),     dos("nodir\\x.sys"),       ErrCode::PathNotFound},
        {dos("adir"),        dos("y.sys"),              ErrCode::PathFileAccess},
    };
    // clang-format on
    for (const auto& k : cases)
        EXPECT_EQ(codeOf([&] { files.FileCopy(k.source, k.target); }), k.code) << k.source;
    // The target still has the text of the first successful copy: neither the refused write nor
    // the missing source emptied it.
    EXPECT_EQ(TempSystem::readText(target), "new content");
    EXPECT_FALSE(fs::exists(c / "y.sys"));
    // Names containing this marker would be temporary files left behind by copies that failed
    // midway.
    for (const auto& entry : fs::recursive_directory_iterator(c))
        EXPECT_EQ(entry.path().filename().string().find(".~tavirel"), std::string::npos)
            << entry.path();
    // The copy has normal attributes whatever the source had.
    TempSystem::setReadOnly(source);
    files.FileCopy(dos("src.bmp"), dos("copy.bmp"));
    EXPECT_EQ(files.GetAttr(dos("copy.bmp")) & Attr::ReadOnly, 0u);
}

TEST_F(FileServicesTest, SubDirectoriesAreSortedIgnoringCaseWithoutHiddenOnes) {
    for (const char* name : {"b", "A", "c", ".hidden"}) fs::create_directories(c / "LOGOS" / name);
    world.writeText(c / "LOGOS" / "x.txt", "not a folder");
#ifdef _WIN32
    // A leading dot hides a folder only on Linux; here the attribute does.
    TempSystem::setDosAttrib(c / "LOGOS" / ".hidden", Attr::Directory | Attr::Hidden);
#endif
    EXPECT_EQ(files.SubDirectories(dos("logos")), (std::vector<std::string>{"A", "b", "c"}));
    EXPECT_EQ(files.SubDirectories(dos()), std::vector<std::string>{"LOGOS"});
    EXPECT_THROW(files.SubDirectories(dos("nowhere")), FileError);
}

#ifdef _WIN32
TEST_F(FileServicesTest, AReplacedFileKeepsItsHiddenAndSystemMarks) {
    world.writeText(c / "src.bmp", "new");
    const auto target = world.writeText(c / "logo.sys", "old");
    // Fatal, because without the marks in place the final check would say nothing about keeping
    // them. A replacement takes its hidden and system marks from the old target, not from the
    // source.
    ASSERT_TRUE(TempSystem::setDosAttrib(target, Attr::Hidden | Attr::System));
    files.FileCopy(dos("src.bmp"), dos("logo.sys"));
    EXPECT_EQ(TempSystem::readText(target), "new");
    EXPECT_EQ(files.GetAttr(dos("logo.sys")) & (Attr::Hidden | Attr::System),
              Attr::Hidden | Attr::System);
}
#endif

TEST_F(FileServicesTest, AFailureNamesThePathAsTheProgramGaveIt) {
    world.writeText(c / "src.bmp", "x");
    TempSystem::setReadOnly(world.writeText(c / "WINDOWS" / "logow.sys", "old"));
    // Runs the operation and returns the path carried by its FileError. If nothing is thrown, the
    // fixed text matches none of the expected paths, so an unexpected success fails the
    // comparison.
    const auto pathOf = [](const std::function<void()>& operation) {
        try {
            operation();
        } catch (const FileError& e) {
            return e.path();
        }
        return std::string("no failure");
    };
    const std::string readOnly = dos("windows\\LOGOW.SYS");
    // Two paths are involved and the target is the one at fault. It must come back in the caller's
    // spelling, not as "WINDOWS\\logow.sys" from the disk.
    EXPECT_EQ(pathOf([&] { files.FileCopy(dos("src.bmp"), readOnly); }), readOnly);
    const std::string noFolder = dos("nodir\\t.ini");
    EXPECT_EQ(pathOf([&] { files.WriteTextLines(noFolder, {"a"}); }), noFolder);
    EXPECT_EQ(pathOf([&] { files.OpenForWrite(readOnly); }), readOnly);
}

TEST_F(FileServicesTest, TextFilesByLineAndDelete) {
    // Each line gets CR LF, including the last, and an empty string becomes a bare line end.
    files.WriteTextLines(dos("t.ini"), {"a = 1", "", "b"});
    EXPECT_EQ(TempSystem::readText(c / "t.ini"), "a = 1\r\n\r\nb\r\n");
    // Reading accepts CR LF, LF and a lone CR as line ends. CR LF counts once, so no empty line
    // appears after "one", and the last line needs no end at all.
    world.writeText(c / "mixed.ini", "one\r\ntwo\nthree\rfour");
    EXPECT_EQ(files.ReadTextLines(dos("mixed.ini")),
              (std::vector<std::string>{"one", "two", "three", "four"}));
    world.writeText(c / "empty.ini", "");
    // An empty file has no lines, rather than one empty line.
    EXPECT_TRUE(files.ReadTextLines(dos("empty.ini")).empty());

    files.Kill(dos("T.INI"));
    EXPECT_FALSE(fs::exists(c / "t.ini"));
    EXPECT_EQ(codeOf([&] { files.Kill(dos("t.ini")); }), ErrCode::FileNotFound);
}

TEST(FileServicesWindowsDirectory, FiftyCharacterBuffer) {
    TempSystem world;
    SystemFileServices normal(world.program().string());
    std::string buffer;
#ifdef _WIN32
    // The system's own Windows directory.
    const std::size_t n = normal.GetWindowsDirectoryA(buffer, 50);
    EXPECT_EQ(n, buffer.size());
    EXPECT_TRUE(normal.IsDirectory(buffer));
#else
    // The return value follows the Windows call: when the text fits, it is the length without the
    // terminating null, here 10 for "C:\\WINDOWS".
    EXPECT_EQ(normal.GetWindowsDirectoryA(buffer, 50), 10u);
    EXPECT_EQ(buffer, "C:\\WINDOWS");
#endif
    // 3 characters plus 47 make 50, one too many for a 50-character buffer, which must also hold
    // the null.
    const std::string longDir = "C:\\" + std::string(47, 'W'); // 50 characters
    SystemFileServices tooLong(world.program().string(), longDir);
    // Emptied first, so that finding it empty afterwards proves the failed call wrote nothing.
    buffer.clear();
    // When the text doesn't fit, the result is the size needed including the null, 51. A caller
    // recognises failure by a result larger than the size it passed; with 51 the same directory
    // fits and 50 is returned.
    EXPECT_EQ(tooLong.GetWindowsDirectoryA(buffer, 50), 51u);
    EXPECT_TRUE(buffer.empty());
    EXPECT_EQ(tooLong.GetWindowsDirectoryA(buffer, 51), 50u);
}

} // namespace
} // namespace tavirel::test

namespace tavirel::test {
namespace {

using FileServicesResolution = TempSystemTest;

TEST_F(FileServicesResolution, ARenamedDirectoryIsFoundAgain) {
    world.writeText(c / "LOGOS" / "a.bmp", "first");
    // This first read gives the services a chance to remember how the folder is spelled, so the
    // rename that follows tests whether such knowledge goes stale.
    EXPECT_EQ(world.readThrough(dos("LOGOS\\a.bmp")), "first");
    fs::rename(c / "LOGOS", c / "logos");
    // A neighbour with a similar name and a file of the same name, whose different content would
    // reveal a lookup that matched the wrong folder.
    world.writeText(c / "LOGOS2" / "a.bmp", "other");
    EXPECT_EQ(world.readThrough(dos("LOGOS\\a.bmp")), "first");
    fs::remove_all(c / "logos");
    // With the folder gone the lookup must fail; neither an earlier result nor LOGOS2 may stand in
    // for it.
    EXPECT_THROW(world.readThrough(dos("LOGOS\\a.bmp")), FileError);
}

} // namespace
} // namespace tavirel::test
