// A path never leaves its drive: a link that leads out of a drive's folder is refused by every
// operation that opens, makes, replaces, changes or removes a file, and nothing outside the
// drive changes; a link that stays inside is followed. Every case runs twice: with the kernel's
// openat2, and with the checked walk that kernels without it get.
#include "core/Settings.h"
#include "files/FileError.h"
#include "files/posix/DriveRoot.h"
#include "tests/support/ErrorCode.h"
#include "tests/support/TempSystem.h"

#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>
#include <sys/xattr.h>

namespace tavirel::test {
namespace {

// Everything a change could touch in a folder tree: each name with its bytes, mode and DOS
// attribute, links by their target.
std::map<std::string, std::string> stateOf(const fs::path& folder) {
    // Keyed by the name relative to the folder, so two states compare equal whatever order the
    // directory is walked in.
    std::map<std::string, std::string> state;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = fs::relative(entry.path(), folder).string();
        // Links are handled before stat, which would follow them and record the target's mode, or
        // fail on a target that is not there. The iterator does not descend into linked folders
        // either, so what lies behind a link is not recorded under the link's name.
        if (entry.is_symlink()) {
            state[name] = "-> " + fs::read_symlink(entry.path()).string();
            continue;
        }
        struct stat st {};
        ::stat(entry.path().c_str(), &st);
        // Zeroed, and read with one byte held back, so the value always ends in a null. A file
        // without the attribute gives an empty text.
        char attrib[32] = {};
        ::getxattr(entry.path().c_str(), "user.DOSATTRIB", attrib, sizeof attrib - 1);
        state[name] = std::to_string(st.st_mode) + " " + attrib + " " +
                      (entry.is_regular_file() ? TempSystem::readText(entry.path()) : "");
    }
    return state;
}

// The failure of `operation`, as "code N: cause" or "ok".
std::string failureOf(const std::function<void()>& operation) {
    try {
        // Only a FileError becomes text; another exception type passes through and fails the test.
        operation();
    } catch (const FileError& e) {
        return "code " + std::to_string(e.code()) + ": " + e.causeText();
    }
    return "ok";
}

// The parameter picks how paths are resolved: true forces the checked walk, false leaves openat2
// in use.
class OutsideLinksTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        // A static switch that outlives the fixture, so TearDown has to set it back for the tests
        // that follow.
        posix::DriveRoot::walkOnly(GetParam());
        TempSystem::writeText(outside / "target.sys", "the file outside");
        TempSystem::writeText(outside / "kept" / "other.bmp", "another file outside");
        // With read-only and archive set, an operation that wrongly reached this file, such as
        // SetAttrNormal, would show in the recorded state even if the bytes stayed the same.
        TempSystem::setDosAttrib(outside / "target.sys", 0x21);
        TempSystem::setReadOnly(outside / "target.sys");
        fs::create_directories(c / "WINDOWS");
        fs::create_directories(c / "FRAMES");
        // Every way out: an absolute link, ".." past the root, a folder link that leads out,
        // and links to files that are not there yet.
        fs::create_symlink(outside / "target.sys", c / "LOGO.SYS");
        // Resolved from WINDOWS: the first ".." reaches the drive's folder, the second leaves it.
        fs::create_symlink("../../outside/target.sys", c / "WINDOWS" / "LOGOW.SYS");
        fs::create_directory_symlink("../outside", c / "UP");
        // Two hops: this link's own text stays inside the drive, and only UP, the link it passes
        // through, leads out. Checking the first link alone would miss it.
        fs::create_symlink("../UP/target.sys", c / "WINDOWS" / "LOGOS.SYS");
        fs::create_directory_symlink(outside, c / "OUT");
        // Nothing exists at the target, so an operation that creates files would make new.bmp
        // outside if it followed the link.
        fs::create_symlink(outside / "new.bmp", c / "logos.bmp");
        fs::create_symlink("../../outside/new.bmp", c / "WINDOWS" / "logow.bmp");
        fs::create_symlink(outside / "frame000.bmp", c / "FRAMES" / "frame000.bmp");
        // A folder beside the drive's whose name starts with the drive folder's name is no
        // folder of the drive ("drive_C-other" beside "drive_C").
        TempSystem::writeText(sibling / "target.sys", "the file beside");
        fs::create_symlink(sibling / "target.sys", c / "SIBLING.SYS");
        fs::create_directory_symlink(sibling, c / "BESIDE");
        fs::create_symlink(sibling / "new.bmp", c / "WINDOWS" / "sibling.bmp");
        TempSystem::writeText(c / "LOGOS" / "a.bmp", "a picture inside");
    }
    void TearDown() override { posix::DriveRoot::walkOnly(false); }

    std::string dos(const std::string& rest) const { return dosPath('C', rest); }

    // Declared first because the members below are initialised from it, in the order they stand
    // here; files also refers into it.
    TempSystem world;
    fs::path c = world.drive('C');
    fs::path outside = world.root() / "outside";
    // The suffix is added to the string, since joining with "/" would give a folder inside the
    // drive instead of one beside it.
    fs::path sibling = c.string() + "-other";
    PosixFileServices& files = world.files();
};

// clang-format off
const std::vector<std::string> kWaysOut{
    "LOGO.SYS", "WINDOWS\\LOGOW.SYS", "WINDOWS\\LOGOS.SYS", "OUT\\target.sys", "UP\\target.sys",
    "logos.bmp", "WINDOWS\\logow.bmp", "FRAMES\\frame000.bmp", "OUT\\new.bmp", "OUT\\kept\\other.bmp",
    "SIBLING.SYS", "BESIDE\\target.sys", "BESIDE\\new.bmp", "WINDOWS\\sibling.bmp",
};
// clang-format on

struct Operation {
    const char* name;
    std::function<void(PosixFileServices&, const std::string&)> run;
};

// Each entry takes the path under test as its target, except "FileCopy from it", which takes it as
// the source. The other copies read LOGOS\a.bmp, which lies inside the drive, so a refusal can
// only concern the path under test.
const std::vector<Operation> kOperations{
    {"OpenForRead", [](PosixFileServices& fs, const std::string& p) { fs.OpenForRead(p); }},
    {"OpenForWrite", [](PosixFileServices& fs, const std::string& p) { fs.OpenForWrite(p); }},
    {"ReadTextLines", [](PosixFileServices& fs, const std::string& p) { fs.ReadTextLines(p); }},
    {"WriteTextLines",
     [](PosixFileServices& fs, const std::string& p) { fs.WriteTextLines(p, {"new"}); }},
    {"writeWholeFile",
     [](PosixFileServices& fs, const std::string& p) {
         fs.writeWholeFile(p, {1, 2, 3});
     }},
    {"FileCopy onto it",
     [](PosixFileServices& fs, const std::string& p) { fs.FileCopy("C:\\LOGOS\\a.bmp", p); }},
    {"FileCopy that only creates",
     [](PosixFileServices& fs, const std::string& p) {
         fs.FileCopy("C:\\LOGOS\\a.bmp", p, CopyMode::NoReplace);
     }},
    {"FileCopy of a scratch file",
     [](PosixFileServices& fs, const std::string& p) {
         fs.FileCopy("C:\\LOGOS\\a.bmp", p, CopyMode::Scratch);
     }},
    {"FileCopy from it",
     [](PosixFileServices& fs, const std::string& p) { fs.FileCopy(p, "C:\\LOGOS\\copy.bmp"); }},
    {"writeFile",
     [](PosixFileServices& fs, const std::string& p) {
         // writeFile takes what full() returns rather than the DOS path, and the refusal may come
         // from either call.
         fs.writeFile(fs.full(p), "from an image", CopyMode::Replace);
     }},
    {"GetAttr", [](PosixFileServices& fs, const std::string& p) { fs.GetAttr(p); }},
    {"SetAttrNormal", [](PosixFileServices& fs, const std::string& p) { fs.SetAttrNormal(p); }},
};

TEST_P(OutsideLinksTest, EveryOperationRefusesALinkThatLeadsOutAndChangesNothingThere) {
    // Covers the whole world, the drive included, so a refused operation may not leave a half-made
    // file or a copy.bmp behind either.
    const auto before = stateOf(world.root());
    for (const std::string& path : kWaysOut)
        for (const Operation& operation : kOperations) {
            SCOPED_TRACE(path + ", " + operation.name);
            const std::string failure = failureOf([&] { operation.run(files, dos(path)); });
            // The same code and the caller's own path in every case, even where the target is
            // missing (OUT\new.bmp) or where a copy that only creates meets an existing file. The
            // refusal has to come before those other failures.
            EXPECT_EQ(failure, "code 70: " + fillIn(posix::kOutsideTheDrive, {dos(path)}));
        }
    // Through a folder that leads out, nothing is removed either.
    EXPECT_EQ(codeOf([&] { files.Kill(dos("OUT\\target.sys")); }), ErrCode::PermissionDenied);
    // Kill is not in the table because it may remove a link that leads out; it is refused only
    // when a folder on the way to the name leads out.
    EXPECT_EQ(codeOf([&] { files.Kill(dos("UP\\kept\\other.bmp")); }), ErrCode::PermissionDenied);
    EXPECT_EQ(stateOf(world.root()), before);
}

TEST_P(OutsideLinksTest, SearchesAndListingsLeaveOutWhatLeadsOutOfTheDrive) {
    fs::create_symlink(outside / "kept", c / "LOGOS" / "elsewhere");
    fs::create_symlink(outside / "kept" / "other.bmp", c / "LOGOS" / "other.bmp");
    // The only one of the three new links whose target lies inside the drive, and so the only one
    // the searches below may report.
    fs::create_symlink("a.bmp", c / "LOGOS" / "same.bmp");
    // What a search finds is what may be opened.
    std::vector<std::string> searched = files.Dir(dos("LOGOS\\*.bmp"));
    // Sorted before comparing, so the test does not depend on the order in which the directory
    // gives its names.
    std::sort(searched.begin(), searched.end());
    EXPECT_EQ(searched, (std::vector<std::string>{"a.bmp", "same.bmp"}));
    for (const std::string& path : kWaysOut) {
        SCOPED_TRACE(path);
        // -1 means no match. A link that leads out looks like a missing name to a search, whereas
        // opening it raises an error.
        EXPECT_EQ(files.FindFirstFileA(dos(path)), -1);
        EXPECT_TRUE(files.Dir(dos(path)).empty());
    }
    EXPECT_EQ(files.FindFirstFileA(dos("LOGOS\\same.bmp")), 1);
    std::vector<std::string> listed;
    for (const FileHead& head : files.listHeads(dos("LOGOS\\"), "*.bmp", 4, "_Dmy"))
        listed.push_back(head.name);
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::string>{"a.bmp", "same.bmp"}));
    // The folder behind the link does hold other.bmp, yet listing it gives an empty result and no
    // failure.
    EXPECT_TRUE(files.listHeads(dos("OUT\\kept\\"), "*.bmp", 4, "_Dmy").empty());
    EXPECT_TRUE(files.Dir(dos("OUT\\kept\\*.bmp")).empty());
    // OUT, UP and BESIDE are left out. The result is compared unsorted, so SubDirectories has to
    // return its names in this order.
    EXPECT_EQ(files.SubDirectories(dos("")),
              (std::vector<std::string>{"FRAMES", "LOGOS", "WINDOWS"}));
    EXPECT_TRUE(files.SubDirectories(dos("LOGOS")).empty());
    EXPECT_FALSE(files.IsDirectory(dos("OUT")));
    EXPECT_FALSE(files.IsDirectory(dos("LOGOS\\elsewhere")));
    // For changing the folder, the link counts as a folder that is not there, hence PathNotFound
    // and not PermissionDenied.
    EXPECT_EQ(codeOf([&] { files.MakeCurrent(dos("OUT")); }), ErrCode::PathNotFound);
}

TEST_P(OutsideLinksTest, ALinkThatStaysInsideIsFollowed) {
    const fs::path real = c / "LOGOS" / "a.bmp";
    const fs::path alias = world.root() / "alias"; // the drive's folder by another name
    // Links written through the alias do not begin with the drive folder's path, though they end
    // inside it. Comparing the link's text with that path would refuse them wrongly.
    fs::create_directory_symlink(c, alias);
    fs::create_symlink(real, c / "WINDOWS" / "ABSOLUTE.SYS");
    fs::create_symlink("../LOGOS/a.bmp", c / "WINDOWS" / "RELATIVE.SYS");
    fs::create_symlink(alias / "LOGOS" / "a.bmp", c / "WINDOWS" / "ALIAS.SYS");
    fs::create_directory_symlink("LOGOS", c / "PICTURES");
    // Joining paths keeps the "..", so the link really goes through the alias into WINDOWS and
    // back up before it reaches LOGOS.
    fs::create_directory_symlink(alias / "WINDOWS" / ".." / "LOGOS", c / "ROUNDABOUT");
    fs::create_symlink(c / "LOGOS" / "made.bmp", c / "WINDOWS" / "made.bmp"); // not there yet
    for (const char* path : {"WINDOWS\\ABSOLUTE.SYS", "WINDOWS\\RELATIVE.SYS", "WINDOWS\\ALIAS.SYS",
                             "PICTURES\\a.bmp", "ROUNDABOUT\\a.bmp"}) {
        SCOPED_TRACE(path);
        // Each round starts from the same text, because the round before left "new" in the file.
        TempSystem::writeText(real, "a picture inside");
        EXPECT_EQ(world.readThrough(dos(path)), "a picture inside");
        files.writeWholeFile(dos(path), {'n', 'e', 'w'});
        EXPECT_EQ(TempSystem::readText(real), "new");
        TempSystem::setReadOnly(real);
        // Read-only was set on the real file and is read, then cleared, through the link.
        EXPECT_EQ(files.GetAttr(dos(path)) & Attr::ReadOnly, Attr::ReadOnly);
        files.SetAttrNormal(dos(path));
        EXPECT_EQ(files.GetAttr(dos(path)) & Attr::ReadOnly, 0u);
        files.FileCopy(dos(path), dos("copy.bmp"));
        EXPECT_EQ(TempSystem::readText(c / "copy.bmp"), "new");
    }
    // Writing through the link must replace its target and not put a plain file in the link's
    // place.
    EXPECT_TRUE(fs::is_symlink(c / "WINDOWS" / "ABSOLUTE.SYS"));
    EXPECT_TRUE(files.IsDirectory(dos("ROUNDABOUT")));
    EXPECT_EQ(files.SubDirectories(dos("")),
              (std::vector<std::string>{"FRAMES", "LOGOS", "PICTURES", "ROUNDABOUT", "WINDOWS"}));
    // A link to a missing file does not count as an existing one, so a copy that only creates
    // succeeds and makes the target. The source holds "new" from the last round of the loop.
    files.FileCopy(dos("LOGOS\\a.bmp"), dos("WINDOWS\\made.bmp"), CopyMode::NoReplace);
    EXPECT_EQ(TempSystem::readText(c / "LOGOS" / "made.bmp"), "new");
    EXPECT_TRUE(fs::is_symlink(c / "WINDOWS" / "made.bmp"));
}

TEST_P(OutsideLinksTest, RemovingALinkRemovesTheLinkAlone) {
    // Only the outside folder is compared, since the drive itself changes here.
    const auto outsideBefore = stateOf(outside);
    files.Kill(dos("LOGO.SYS"));
    // This link's target does not exist, while the one above points at a read-only file; neither
    // keeps the link from being removed.
    files.Kill(dos("logos.bmp"));
    // symlink_status looks at the link itself. A plain exists() follows it, and would report
    // logos.bmp gone even if the link were still there.
    EXPECT_FALSE(fs::exists(fs::symlink_status(c / "LOGO.SYS")));
    EXPECT_FALSE(fs::exists(fs::symlink_status(c / "logos.bmp")));
    EXPECT_EQ(stateOf(outside), outsideBefore);
}

TEST_P(OutsideLinksTest, OnlyTheSettingsFileBesideTheProgramMayLeadAnywhere) {
    // The program's folder lies on a drive of its own, as when the whole disk is mapped.
    fs::create_directory_symlink(world.program(), world.program() / "drives" / "p");
    PosixFileServices own(world.program().string());
    // An ASSERT, because every path below relies on the program's folder being P:\.
    ASSERT_EQ(own.ProgramDirectory(), "P:\\");
    fs::create_symlink(outside / "settings.ini", world.program() / kSettingsFile);
    // This link has the right folder but another name, and the one in "sub" has the right name but
    // another folder. Only name and folder together earn the exception.
    fs::create_symlink(outside / "other.ini", world.program() / "other.ini");
    fs::create_directories(world.program() / "sub");
    fs::create_symlink(outside / "sub.ini", world.program() / "sub" / kSettingsFile);

    // Written in capitals, so the exception must not depend on case. The link's target does not
    // exist yet, and this write creates it outside the drive.
    own.WriteTextLines("P:\\TAVIREL.INI", {"RootDirectory = C:\\"});
    EXPECT_EQ(TempSystem::readText(outside / "settings.ini"), "RootDirectory = C:\\\r\n");
    EXPECT_TRUE(fs::is_symlink(world.program() / kSettingsFile));
    // Both targets exist from here on, so the empty searches and refusals below cannot be put down
    // to a missing file.
    TempSystem::writeText(outside / "other.ini", "x");
    TempSystem::writeText(outside / "sub.ini", "x");
    // The name comes back as it is stored on the disk, not as the caller typed it.
    EXPECT_EQ(own.Dir("P:\\Tavirel.ini"), std::vector<std::string>{kSettingsFile});
    EXPECT_TRUE(own.Dir("P:\\other.ini").empty());
    EXPECT_TRUE(own.Dir("P:\\sub\\Tavirel.ini").empty());
    EXPECT_EQ(own.ReadTextLines("P:\\Tavirel.ini"),
              std::vector<std::string>{"RootDirectory = C:\\"});
    for (const char* path : {"P:\\other.ini", "P:\\sub\\Tavirel.ini"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(codeOf([&] { own.WriteTextLines(path, {"x"}); }), ErrCode::PermissionDenied);
        EXPECT_EQ(codeOf([&] { own.ReadTextLines(path); }), ErrCode::PermissionDenied);
    }
    // Other operations on the settings file stay on the drive.
    EXPECT_EQ(codeOf([&] { own.SetAttrNormal("P:\\Tavirel.ini"); }), ErrCode::PermissionDenied);
    EXPECT_EQ(TempSystem::readText(outside / "other.ini"), "x");
    EXPECT_EQ(TempSystem::readText(outside / "sub.ini"), "x");
}

// GoogleTest puts this text in the test's name, so it must be unique for each value and hold only
// letters, digits and underscores.
std::string resolutionName(const ::testing::TestParamInfo<bool>& walk) {
    return walk.param ? "CheckedWalk" : "Openat2";
}

// false runs every test with openat2, true runs it again with the checked walk.
INSTANTIATE_TEST_SUITE_P(Resolution, OutsideLinksTest, ::testing::Values(false, true),
                         resolutionName);

} // namespace
} // namespace tavirel::test
