// Replacing a file keeps what the user set on it, for root and for a normal user alike, and
// the drive table is read afresh when the user points a drive elsewhere.
#include "core/LogoFiles.h"
#include "core/Module1.h"
#include "core/Settings.h"
#include "files/FileError.h"
#include "files/posix/ReplaceFile.h"
#include "tests/support/TempSystem.h"

#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace tavirel::test {
namespace {

constexpr uid_t kNobody = 65534;
constexpr uid_t kSomeone = 4321; // an owner other than the one running

// Runs `operation` in a child process that has become `uid`; true when it ended without a
// failure. As root the operation runs in this process.
bool runAs(uid_t uid, const std::function<void()>& operation) {
    if (uid == ::geteuid()) {
        try {
            operation();
            return true;
        } catch (const FileError&) {
            return false;
        }
    }
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgid(uid) != 0 || ::setuid(uid) != 0) ::_exit(3);
        try {
            operation();
        } catch (const FileError&) {
            ::_exit(1);
        }
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string xattr(const fs::path& path, const char* name) {
    char value[64] = {};
    const ssize_t n = ::getxattr(path.c_str(), name, value, sizeof value);
    return n < 0 ? std::string() : std::string(value, static_cast<std::size_t>(n));
}

struct stat statOf(const fs::path& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st;
}

// Where the file lives and how the program replaces it.
struct Target {
    const char* what;
    std::function<fs::path(TempSystem&)> file; // the file that is replaced
    std::function<void(TempSystem&)> replace;  // the program's own operation
    std::string newContent;
};

const std::string kSettingsText = "RootDirectory = C:\\\r\nWindowsDirectory = C:\\WINDOWS\\\r\n"
                                  "RecentDirectory = C:\\LOGOS\\\r\nStartBmpFile = \r\n"
                                  "WaitBmpFile = \r\nShutOutBmpFile = \r\n";

const std::vector<Target> kTargets{
    {"settings", [](TempSystem& w) { return w.program() / "Tavirel.ini"; },
     [](TempSystem& w) {
         Module1 m;
         m.RootDirectory = "C:\\";
         m.WindowsDirectory = "C:\\WINDOWS\\";
         m.RecentDirectory = "C:\\LOGOS\\";
         w.files().MakeCurrent(w.files().ProgramDirectory());
         // A failure shows as the old text staying (SaveData fails with it too).
         try {
             SaveData(w.files(), m);
         } catch (const FileError&) {
         }
     },
     kSettingsText},
    {"logo", [](TempSystem& w) { return w.drive('C') / "WINDOWS" / "LOGOW.SYS"; },
     [](TempSystem& w) { w.files().FileCopy("C:\\LOGOS\\new.bmp", "C:\\WINDOWS\\LOGOW.SYS"); },
     "the new logo"},
};

class ReplaceTest : public ::testing::Test {
protected:
    // A world a normal user can walk through, with the file to replace holding "old".
    fs::path prepare(TempSystem& w, const Target& target, uid_t user) {
        const fs::path c = w.drive('C');
        w.writeText(c / "LOGOS" / "new.bmp", "the new logo");
        const fs::path file = target.file(w);
        w.writeText(file, "old");
        for (auto it = fs::recursive_directory_iterator(w.root());
             it != fs::recursive_directory_iterator(); ++it)
            if (!it->is_symlink()) ::chmod(it->path().c_str(), it->is_directory() ? 0755 : 0644);
        ::chmod(w.root().c_str(), 0755);
        // The user owns the file, and may write the folder only where a case says so.
        if (::chown(file.c_str(), user, user) != 0) ADD_FAILURE() << "chown";
        return file;
    }
    std::vector<uid_t> users() const {
        if (::geteuid() != 0) return {::geteuid()};
        return {0, kNobody};
    }
};

TEST_F(ReplaceTest, ModeOwnerAndAttributesStay) {
    for (const Target& target : kTargets)
        for (const uid_t user : users()) {
            SCOPED_TRACE(std::string(target.what) + " as uid " + std::to_string(user));
            TempSystem w;
            const fs::path file = prepare(w, target, user);
            // A folder the user may write in, so the file is replaced beside it.
            if (::chown(file.parent_path().c_str(), user, user) != 0) ADD_FAILURE() << "chown";
            const uid_t owner = user == 0 ? kSomeone : user;
            ASSERT_EQ(::chown(file.c_str(), owner, owner), 0);
            ::chmod(file.c_str(), 0604);
            const bool xattrs = TempSystem::setDosAttrib(file, 0x22) &&
                                ::setxattr(file.c_str(), "user.note", "mine", 4, 0) == 0;
            const ino_t before = statOf(file).st_ino;
            EXPECT_TRUE(runAs(user, [&] { target.replace(w); }));
            EXPECT_EQ(TempSystem::readText(file), target.newContent);
            EXPECT_NE(statOf(file).st_ino, before); // replaced whole, not rewritten
            EXPECT_EQ(statOf(file).st_mode & 07777, 0604u);
            EXPECT_EQ(statOf(file).st_uid, owner);
            EXPECT_EQ(statOf(file).st_gid, owner);
            if (xattrs) {
                EXPECT_EQ(xattr(file, "user.DOSATTRIB"), "0x22");
                EXPECT_EQ(xattr(file, "user.note"), "mine");
            }
        }
}

TEST_F(ReplaceTest, ALinkStaysALinkAndItsTargetIsReplaced) {
    for (const Target& target : kTargets)
        for (const uid_t user : users()) {
            SCOPED_TRACE(std::string(target.what) + " as uid " + std::to_string(user));
            TempSystem w;
            const fs::path file = prepare(w, target, user);
            const fs::path real = file.parent_path() / "kept" / "real.txt";
            w.writeText(real, "old");
            ::chmod(real.parent_path().c_str(), 0755);
            ASSERT_EQ(::chown(real.c_str(), user, user), 0);
            ASSERT_EQ(::chown(real.parent_path().c_str(), user, user), 0);
            fs::remove(file);
            fs::create_symlink("kept/real.txt", file);
            EXPECT_TRUE(runAs(user, [&] { target.replace(w); }));
            EXPECT_TRUE(fs::is_symlink(fs::symlink_status(file)));
            EXPECT_EQ(TempSystem::readText(real), target.newContent);
        }
}

TEST_F(ReplaceTest, AFolderTheUserMayNotWriteInGetsTheFileRewrittenInPlace) {
    for (const Target& target : kTargets)
        for (const uid_t user : users()) {
            SCOPED_TRACE(std::string(target.what) + " as uid " + std::to_string(user));
            TempSystem w;
            const fs::path file = prepare(w, target, user);
            // The folder stays root's, 0755: a normal user can create nothing beside the file.
            EXPECT_TRUE(runAs(user, [&] { target.replace(w); }));
            EXPECT_EQ(TempSystem::readText(file), target.newContent);
            EXPECT_EQ(statOf(file).st_uid, user);
            for (const auto& entry : fs::directory_iterator(file.parent_path()))
                EXPECT_EQ(entry.path().filename().string().find(".~tavirel"), std::string::npos);
        }
}

TEST_F(ReplaceTest, TheStartLogoBackupNeverReplacesAFileOfItsName) {
    TempSystem w;
    const fs::path c = w.drive('C');
    w.writeText(c / "LOGO.SYS", "the logo installed now");
    const fs::path backup = w.writeText(c / "logo.bmp", "the original, kept earlier");
    Module1 m;
    m.RootDirectory = "C:\\";
    const bool hidden = TempSystem::setDosAttrib(backup, 0x2);
    backupStartLogo(w.files(), m);
    EXPECT_EQ(TempSystem::readText(backup), "the original, kept earlier") << hidden;
    // Nor does a copy that only creates: the name is taken, so it fails and keeps the file.
    try {
        w.files().FileCopy("C:\\LOGO.SYS", "C:\\logo.bmp", CopyMode::NoReplace);
        ADD_FAILURE() << "replaced";
    } catch (const FileError& e) {
        EXPECT_EQ(e.code(), ErrCode::FileExists);
    }
    EXPECT_EQ(TempSystem::readText(backup), "the original, kept earlier");
    fs::remove(backup);
    backupStartLogo(w.files(), m);
    EXPECT_EQ(TempSystem::readText(backup), "the logo installed now");
}

// A replace puts its new content on the disk before the rename that gives it the file's name, so
// that a power cut leaves the old file or the new one; the program's own scratch files, rewritten
// in place, are not worth a flush.
TEST_F(ReplaceTest, EveryReplaceIsFlushedBeforeItTakesTheFilesPlace) {
    TempSystem w;
    const fs::path c = w.drive('C');
    w.writeText(c / "LOGOS" / "new.bmp", "the new logo");
    w.writeText(c / "old.bmp", "old");
    w.writeText(c / "scratch.bmp", "old");
    PosixFileServices& files = w.files();
    struct Case {
        const char* what;
        std::function<void()> write;
        unsigned long flushes;
        fs::path file;
        std::string content;
    };
    const Case cases[] = {
        {"text lines",
         [&] {
             files.WriteTextLines("C:\\new.ini", {"a", "b"});
         },
         1, c / "new.ini", "a\r\nb\r\n"},
        {"a whole file",
         [&] {
             files.writeWholeFile("C:\\old.bmp", {'n', 'e', 'w'});
         },
         1, c / "old.bmp", "new"},
        {"a copy over a file", [&] { files.FileCopy("C:\\LOGOS\\new.bmp", "C:\\old.bmp"); }, 1,
         c / "old.bmp", "the new logo"},
        {"a copy that only creates",
         [&] { files.FileCopy("C:\\LOGOS\\new.bmp", "C:\\kept.bmp", CopyMode::NoReplace); }, 1,
         c / "kept.bmp", "the new logo"},
        {"bytes from another drive",
         [&] { files.writeFile(files.full("C:\\image.bmp"), "from an image", CopyMode::Replace); },
         1, c / "image.bmp", "from an image"},
        {"a scratch file",
         [&] { files.FileCopy("C:\\LOGOS\\new.bmp", "C:\\scratch.bmp", CopyMode::Scratch); }, 0,
         c / "scratch.bmp", "the new logo"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        const unsigned long before = posix::flushesBeforeReplace();
        test.write();
        EXPECT_EQ(posix::flushesBeforeReplace() - before, test.flushes);
        EXPECT_EQ(TempSystem::readText(test.file), test.content);
    }
}

// Reads a file through the file services, as the program does.
std::string readThrough(FileServices& files, const std::string& path) {
    const auto file = files.OpenForRead(path);
    std::string text(file->size(), '\0');
    file->readAt(0, text.data(), text.size());
    return text;
}

TEST(DriveTable, ALinkPointedElsewhereOrAtNothingIsSeenAtTheNextCall) {
    TempSystem w;
    const fs::path first = w.drive('C');
    w.writeText(first / "LOGOS" / "a.bmp", "first disk");
    const fs::path second = w.root() / "second";
    w.writeText(second / "LOGOS" / "a.bmp", "second disk");
    FileServices& files = w.files();
    EXPECT_EQ(readThrough(files, "C:\\LOGOS\\a.bmp"), "first disk");
    EXPECT_EQ(files.Dir("C:\\LOGOS\\*.bmp"), std::vector<std::string>{"a.bmp"});

    // What `ln -sfn` does: a new link renamed over the old one.
    const fs::path link = w.program() / "drives" / "c";
    fs::create_directory_symlink(second, w.program() / "drives" / "c.new");
    fs::rename(w.program() / "drives" / "c.new", link);
    EXPECT_EQ(readThrough(files, "C:\\LOGOS\\a.bmp"), "second disk");

    fs::remove(link);
    fs::create_directory_symlink(w.root() / "unplugged", link);
    try {
        readThrough(files, "C:\\LOGOS\\a.bmp");
        ADD_FAILURE() << "read a drive that is not ready";
    } catch (const FileError& e) {
        EXPECT_EQ(e.code(), ErrCode::DiskNotReady);
    }
}

} // namespace
} // namespace tavirel::test
