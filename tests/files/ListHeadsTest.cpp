// The listing's search with headers: the host layer's own version lists exactly what the
// plain one, built on Dir and OpenForRead, lists, with the same bytes.
#include "files/FileError.h"
#include "files/posix/Descriptors.h"
#include "tests/support/ErrorCode.h"
#include "tests/support/TempSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <set>
#include <sys/stat.h>

namespace tavirel::test {
namespace {

// Keeps the order of the listing, so comparing two results checks the order as well as the names.
std::vector<std::string> namesOf(const std::vector<FileHead>& heads) {
    std::vector<std::string> names;
    for (const FileHead& head : heads) names.push_back(head.name);
    return names;
}

// The later members are initialised from `world`, so it has to stay declared first. GoogleTest
// builds a new fixture for each test, and with it a new drive C:.
class ListHeadsTest : public ::testing::Test {
protected:
    TempSystem world;
    fs::path c = world.drive('C');
    fs::path logos = c / "LOGOS";
    PosixFileServices& files = world.files();

    // The host layer's listing, and the plain one it stands in for.
    std::vector<FileHead> fast(const std::string& dir, const std::string& pattern,
                               const HeadFilter& wanted = {}) {
        // Asks for the first 54 bytes of each file and leaves out names that begin with "_Dmy".
        return files.listHeads(dir, pattern, 54, "_Dmy", wanted);
    }
    std::vector<FileHead> plain(const std::string& dir, const std::string& pattern,
                                const HeadFilter& wanted = {}) {
        // The qualified name calls the base class's version on the same object, so both listings
        // look at the same drives and files.
        return files.FileServices::listHeads(dir, pattern, 54, "_Dmy", wanted);
    }
};

TEST_F(ListHeadsTest, ListsWhatDirAndOpenForReadListWithTheSameBytes) {
    // 60 bytes are more than the 54 asked for, so the cut shows: 1 to 54 are expected, 55 to 60
    // are not. No byte is zero, so none can pass for padding.
    std::vector<std::uint8_t> full(60);
    for (std::size_t i = 0; i < full.size(); ++i) full[i] = static_cast<std::uint8_t>(i + 1);
    world.writeBytes(logos / "a.bmp", full);
    world.writeBytes(logos / "short.bmp", {7, 8, 9});
    world.writeBytes(logos / "empty.bmp", {});
    for (const char* name : {"B.BMP", "_Dmy3.bmp", "_dmy4.bmp", ".hidden.bmp", "hid.bmp", "sys.bmp",
                             "arc.bmp", "note.txt", "back\\slash.bmp"})
        world.writeText(logos / name, "x");
    world.writeText(c / "ELSE" / "h.bmp", "hidden elsewhere");
    fs::create_directories(logos / "dir.bmp");
    ::mkfifo((logos / "fifo.bmp").c_str(), 0644);
    fs::create_symlink(logos / "gone", logos / "dangling.bmp");
    fs::create_symlink(logos / "a.bmp", logos / "link.bmp");
    fs::create_symlink(logos / "dir.bmp", logos / "linkdir.bmp");
    fs::create_symlink(c / "ELSE" / "h.bmp", logos / "hiddenlink.bmp");
    // The bits are the DOS ones: 0x2 hidden, 0x4 system, 0x20 archive. The chain stops at the
    // first attribute that cannot be set, and the names in hiddenByAttrib are then expected in the
    // listing.
    const bool xattrs = TempSystem::setDosAttrib(logos / "hid.bmp", 0x2) &&
                        TempSystem::setDosAttrib(logos / "sys.bmp", 0x4) &&
                        TempSystem::setDosAttrib(logos / "arc.bmp", 0x20) &&
                        TempSystem::setDosAttrib(c / "ELSE" / "h.bmp", 0x2);

    // Left out are the other extension, the "_Dmy" prefix in exactly that case (_dmy4.bmp stays),
    // the leading dot, the backslash, the folder, the FIFO, and links that lead nowhere or to a
    // folder. An archive bit hides nothing.
    const std::set<std::string> listed{"a.bmp",     "short.bmp", "empty.bmp", "B.BMP",
                                       "_dmy4.bmp", "arc.bmp",   "link.bmp"};
    // hiddenlink.bmp carries no attribute itself; the one on its target hides it.
    const std::set<std::string> hiddenByAttrib{"hid.bmp", "sys.bmp", "hiddenlink.bmp"};
    // Read with readdir and left unsorted: both listings must give the names in the folder's own
    // order.
    std::vector<std::string> expected;
    DIR* dir = ::opendir(logos.c_str());
    while (const dirent* e = ::readdir(dir))
        if (listed.count(e->d_name) || (!xattrs && hiddenByAttrib.count(e->d_name)))
            expected.push_back(e->d_name);
    ::closedir(dir);

    // The folder on disk is LOGOS and most names end in .bmp, so this also needs matching without
    // regard to case.
    const std::vector<FileHead> heads = fast("C:\\logos\\", "*.BMP");
    EXPECT_EQ(namesOf(heads), expected);
    const std::vector<FileHead> reference = plain("C:\\logos\\", "*.BMP");
    ASSERT_EQ(namesOf(reference), expected);
    for (std::size_t i = 0; i < heads.size(); ++i)
        EXPECT_EQ(heads[i].bytes, reference[i].bytes) << heads[i].name;
    for (const FileHead& head : heads) {
        ASSERT_EQ(head.bytes.size(), 54u);
        // Shorter files are filled up with zeros: short.bmp gives 7, 8, 9 and 51 zeros, empty.bmp
        // gives 54 zeros.
        std::vector<std::uint8_t> want(54, 0);
        if (head.name == "a.bmp" || head.name == "link.bmp")
            std::copy(full.begin(), full.begin() + 54, want.begin());
        else if (head.name == "short.bmp")
            want[0] = 7, want[1] = 8, want[2] = 9;
        else if (head.name != "empty.bmp")
            want[0] = 'x';
        EXPECT_EQ(head.bytes, want) << head.name;
    }

    // A filter on the head leaves out what it refuses, and a hidden file it takes stays out.
    const auto startsWithX = [](const std::vector<std::uint8_t>& head) { return head[0] == 'x'; };
    // The filter reads head[0] without asking for the size, so even empty.bmp has to reach it as a
    // padded head, where that byte is 0.
    std::vector<std::string> withX;
    for (const std::string& name : expected)
        if (name != "a.bmp" && name != "link.bmp" && name != "short.bmp" && name != "empty.bmp")
            withX.push_back(name);
    EXPECT_EQ(namesOf(fast("C:\\logos\\", "*.bmp", startsWithX)), withX);
    EXPECT_EQ(namesOf(plain("C:\\logos\\", "*.bmp", startsWithX)), withX);
}

TEST_F(ListHeadsTest, ExactNamesMissingFoldersAndDrivesThatAreNotReady) {
    world.writeText(logos / "a.bmp", "x");
    world.writeText(logos / "_Dmy0.bmp", "x");
    // A pattern without wildcards finds the file in either case, and the result carries the name
    // as it stands on disk.
    EXPECT_EQ(namesOf(fast("C:\\LOGOS\\", "A.BMP")), std::vector<std::string>{"a.bmp"});
    // The prefix is tested against the name on disk, _Dmy0.bmp, so asking for that very file does
    // not bring it back.
    EXPECT_TRUE(fast("C:\\LOGOS\\", "_DMY0.BMP").empty());
    EXPECT_TRUE(fast("C:\\nowhere\\", "*.bmp").empty());
    EXPECT_TRUE(plain("C:\\nowhere\\", "*.bmp").empty());
    world.danglingDrive('D');
    // A missing folder on a ready drive is an empty list, but a drive that is not ready is an
    // error, with the same code from both versions.
    const int code = codeOf([&] { fast("D:\\", "*.bmp"); });
    EXPECT_EQ(code, ErrCode::DiskNotReady);
    EXPECT_EQ(codeOf([&] { plain("D:\\", "*.bmp"); }), code);
}

// The listing opens a plain entry without asking its type again: whatever can take a listed
// name between the read of the folder and the open is refused by the open (a link) or gives
// no bytes (a FIFO, opened without waiting for a writer, or a folder).
TEST_F(ListHeadsTest, ANameTakenOverAfterTheFolderWasReadGivesNoBytes) {
    fs::create_directories(logos / "dir");
    ::mkfifo((logos / "fifo").c_str(), 0644);
    fs::create_symlink(logos / "dir", logos / "link");
    world.writeBytes(logos / "short", {7, 8});
    // O_NONBLOCK lets the open of a FIFO return without a writer, and O_NOFOLLOW makes the open of
    // a link fail. O_NOCTTY keeps a terminal from becoming the controlling one.
    const int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW;
    // Filled with 0xEE so that the last comparison shows readHeadAt writing the zeros after a
    // short file itself: 7, 8, then 52 zeros.
    std::vector<std::uint8_t> head(54, 0xEE);
    for (const char* name : {"fifo", "dir"}) {
        // Both opens succeed, since a folder may be opened for reading; it is readHeadAt that has
        // to turn them away.
        const posix::Fd fd(::open((logos / name).c_str(), flags));
        ASSERT_GE(fd.get(), 0) << name;
        EXPECT_FALSE(posix::readHeadAt(fd.get(), head)) << name;
    }
    EXPECT_LT(posix::Fd(::open((logos / "link").c_str(), flags)).get(), 0);
    const posix::Fd file(::open((logos / "short").c_str(), flags));
    ASSERT_TRUE(posix::readHeadAt(file.get(), head));
    std::vector<std::uint8_t> want(54, 0);
    want[0] = 7;
    want[1] = 8;
    EXPECT_EQ(head, want);
}

} // namespace
} // namespace tavirel::test
