// The commands never write through a link that leads out of the drive: the built program runs
// in a world whose drive C: holds such links, and the folder outside is compared, name by name
// and byte by byte, before and after.
#include "tests/support/ProgramRun.h"
#include "tests/support/TempSystem.h"

#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>
#include <sys/xattr.h>

namespace tavirel::test {
namespace {

class OutsideDriveCommandsTest : public ::testing::Test {
protected:
    OutsideDriveCommandsTest() {
        TempSystem::bitmap(c / "LOGO.SYS", logoBitmap(320, 10));
        TempSystem::bitmap(c / "WINDOWS" / "LOGOW.SYS", logoBitmap(320, 100));
        TempSystem::bitmap(c / "WINDOWS" / "LOGOS.SYS", logoBitmap(320, 200));
        TempSystem::bitmap(c / "LOGOS" / "a.bmp", logoBitmap(320, 250));
        TempSystem::bitmap(outside / "target.sys", logoBitmap(320, 5));
    }

    ProgramRun run(const QStringList& args) const { return program.run(args); }

    // Each name outside with its bytes, mode and DOS attribute.
    std::map<std::string, std::string> outsideNow() const {
        std::map<std::string, std::string> state;
        for (const auto& entry : fs::directory_iterator(outside)) {
            struct stat st {};
            ::stat(entry.path().c_str(), &st);
            char attrib[32] = {};
            ::getxattr(entry.path().c_str(), "user.DOSATTRIB", attrib, sizeof attrib - 1);
            state[entry.path().filename().string()] = std::to_string(st.st_mode) + " " + attrib +
                                                      " " + TempSystem::readText(entry.path());
        }
        return state;
    }

    // `name` on C: becomes a link to `target` outside the drive.
    void linkOut(const fs::path& name, const std::string& target) {
        fs::remove(name);
        fs::create_symlink(outside / target, name);
    }

    TempSystem world;
    const WorldProgram program{world, TAVIREL_PROGRAM};
    fs::path c = world.drive('C');
    fs::path outside = world.root() / "outside";
};

TEST_F(OutsideDriveCommandsTest, InstallRefusesAWaitLogoLinkedOutside) {
    linkOut(c / "WINDOWS" / "LOGOW.SYS", "target.sys");
    const auto before = outsideNow();
    const ProgramRun r = run({"install", "--wait", "C:\\LOGOS\\a.bmp"});
    EXPECT_EQ(r.code, 1) << r.err;
    EXPECT_NE(r.err.find("C:\\WINDOWS\\logow.sys"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("the link leads outside the drive (error 70)"), std::string::npos)
        << r.err;
    EXPECT_EQ(outsideNow(), before);
    EXPECT_TRUE(fs::is_symlink(c / "WINDOWS" / "LOGOW.SYS"));
}

TEST_F(OutsideDriveCommandsTest, TheFirstInstallMakesNoCopyThroughADanglingLink) {
    linkOut(c / "WINDOWS" / "logos.bmp", "new.bmp");
    const auto original = TempSystem::readBytes(c / "WINDOWS" / "LOGOS.SYS");
    const auto before = outsideNow();
    const ProgramRun r = run({"install", "--shutdown", "C:\\LOGOS\\a.bmp"});
    EXPECT_EQ(r.code, 1) << r.err;
    EXPECT_EQ(outsideNow(), before);
    EXPECT_FALSE(fs::exists(outside / "new.bmp"));
    // Without its copy the logo is not replaced: the original would be lost.
    EXPECT_EQ(TempSystem::readBytes(c / "WINDOWS" / "LOGOS.SYS"), original);
}

TEST_F(OutsideDriveCommandsTest, RestoringWindowsOwnLogoLeavesALinkedTargetAsItWas) {
    linkOut(c / "LOGO.SYS", "target.sys");
    TempSystem::setDosAttrib(outside / "target.sys", 0x21);
    TempSystem::setReadOnly(outside / "target.sys");
    const auto before = outsideNow();
    const ProgramRun r = run({"restore", "--start", "--windows-default"});
    EXPECT_EQ(outsideNow(), before) << r.err;
}

TEST_F(OutsideDriveCommandsTest, FramesAreNeverWrittenThroughLinksInTheFolder) {
    fs::create_directories(c / "FRAMES");
    for (int n = 0; n < 40; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "frame%03d.bmp", n);
        fs::create_symlink(outside / name, c / "FRAMES" / name);
    }
    const auto before = outsideNow();
    const ProgramRun dangling = run({"frames", "C:\\LOGOS\\a.bmp", "--out", "C:\\FRAMES"});
    EXPECT_EQ(dangling.code, 1) << dangling.err;
    EXPECT_EQ(outsideNow(), before);
    // Links to files that are there are not replaced either, even when asked to.
    TempSystem::bitmap(outside / "frame000.bmp", logoBitmap(320, 7));
    const auto existing = outsideNow();
    const ProgramRun forced = run({"frames", "C:\\LOGOS\\a.bmp", "--out", "C:\\FRAMES", "--force"});
    EXPECT_EQ(forced.code, 1) << forced.err;
    EXPECT_EQ(outsideNow(), existing);
}

} // namespace
} // namespace tavirel::test
