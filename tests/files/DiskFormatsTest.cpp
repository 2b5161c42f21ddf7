// Every emulator's own disk through the built program: a Windows 95 disk made raw with the
// tools a user has, converted with qemu-img into each format, changed by the program's
// commands, and read back by qemu-img, mtools and fsck.vfat. qcow2, VMDK and VHDX go through
// qemu-nbd, which never outlives its use; a running QEMU keeps the program off its disk.
#include "files/image/NbdDisk.h"
#include "tests/support/EmulatorDisks.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TempSystem.h"

#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace tavirel::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The program lives in the world's program folder, where its Tavirel.ini goes.
class DiskFormatsTest : public ::testing::Test {
protected:
    DiskFormatsTest() {
        old = TempSystem::bitmap(world.root() / "old.bmp", marked(0x112233));
        fresh = TempSystem::bitmap(world.root() / "fresh.bmp", marked(0x445566));
        // Orphaned servers come back to this process, which can then wait for them.
        ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    }
    ~DiskFormatsTest() override {
        while (::waitpid(-1, nullptr, WNOHANG) > 0) {
        }
    }

    // `prefix` runs before the program (env, strace).
    ProgramRun run(const std::vector<std::string>& args,
                   const std::vector<std::string>& prefix = {}) const {
        std::vector<std::string> argv = prefix;
        argv.push_back(program.path().string());
        argv.insert(argv.end(), args.begin(), args.end());
        ProgramRun r{-1, {}, {}};
        r.out = images::run(argv, {}, &r.code, false, &r.err);
        return r;
    }

    // The sizes of the image's files: the one named and, for a split VMDK, its extents.
    static std::uintmax_t filesSize(const fs::path& image) {
        std::uintmax_t total = 0;
        for (const auto& e : fs::directory_iterator(image.parent_path()))
            if (e.path().filename().string().rfind(image.stem().string(), 0) == 0 &&
                e.path().extension() == image.extension())
                total += fs::file_size(e.path());
        return total;
    }

    // Waits a little for the servers of `image` to end, and names those that did not.
    static std::string serversLeft(const fs::path& image) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        std::vector<int> left = disks::serversOf(image);
        while (!left.empty() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            while (::waitpid(-1, nullptr, WNOHANG) > 0) {
            }
            left = disks::serversOf(image);
        }
        std::string named;
        for (const int pid : left) {
            named += std::to_string(pid) + " ";
            ::kill(pid, SIGKILL); // ours: started for this test's own image
        }
        return named;
    }

    TempSystem world;
    const WorldProgram program{world, TAVIREL_PROGRAM};
    fs::path old, fresh;
};

Bytes withCount(Bytes logo, std::uint32_t count) {
    for (int i = 0; i < 4; ++i)
        logo[50 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(count >> (8 * i));
    return logo;
}

TEST_F(DiskFormatsTest, InstallSetCountAndRestoreInEveryFormat) {
    struct Case {
        const disks::Format& format;
        int diskMiB, startMiB, partitionMiB;
    };
    // The split VMDK's volume crosses from its first extent into its second, at 2 GiB, where
    // the writes go.
    // clang-format off
    const Case cases[] = {
        {disks::kRaw,        40, 1,    0},
        {disks::kFixedVhd,   40, 1,    0},
        {disks::kFixedVdi,   40, 1,    0},
        {disks::kDynamicVdi, 40, 1,    0},
        {disks::kDynamicVhd, 40, 1,    0},
        {disks::kQcow2,      40, 1,    0},
        {disks::kVmdk,       40, 1,    0},
        {disks::kSplitVmdk,  2100, 2032, 60},
        {disks::kVhdx,       40, 1,    0},
    };
    // clang-format on
    const Bytes oldBytes = TempSystem::readBytes(old), freshBytes = TempSystem::readBytes(fresh);
    int n = 0;
    for (const Case& c : cases) {
        const std::string what = std::string(c.format.name) + " " + c.format.options;
        SCOPED_TRACE(what);
        const fs::path dir = world.root() / ("case" + std::to_string(n++));
        fs::create_directories(dir);
        const disks::WindowsDisk disk =
            disks::windowsDisk(dir / "made.raw", old, fresh, c.diskMiB, c.startMiB, c.partitionMiB);
        const fs::path image = dir / (std::string("win95.") + c.format.qemu);
        disks::convert(disk.raw, image, c.format);
        const std::uintmax_t before = filesSize(image);
        const std::string drive = "--drive=C=" + image.string();

        const ProgramRun install = run({drive, "install", "--start", "C:\\LOGOS\\NEW.BMP"});
        if (!c.format.inProgram && !nbdBuiltIn()) {
            // Built without libnbd: the message names the format and the way on.
            EXPECT_EQ(install.code, 1);
            EXPECT_TRUE(has(install.err, c.format.name)) << install.err;
            EXPECT_TRUE(has(install.err, "qemu-img convert")) << install.err;
            continue;
        }
        ASSERT_EQ(install.code, 0) << install.err;
        EXPECT_EQ(serversLeft(image), "") << "after install";
        const ProgramRun info = run({drive, "info", "C:\\LOGO.SYS"});
        EXPECT_EQ(info.code, 0) << info.err;
        EXPECT_TRUE(has(info.out, std::string("on C: (") + c.format.name)) << info.out;
        const ProgramRun json = run({drive, "info", "--json", "C:\\LOGO.SYS"});
        EXPECT_TRUE(has(json.out, std::string("\"disk\": \"") + c.format.name)) << json.out;
        const ProgramRun setCount = run({drive, "set-count", "C:\\LOGO.SYS", "7"});
        EXPECT_EQ(setCount.code, 0) << setCount.err;
        const fs::path back = dir / "back.raw";
        disks::toRaw(image, c.format, back);
        EXPECT_TRUE(images::readOut(back, disk.at, "/LOGO.SYS") == withCount(freshBytes, 7));
        const ProgramRun restore = run({drive, "restore", "--start"});
        EXPECT_EQ(restore.code, 0) << restore.err;
        EXPECT_EQ(serversLeft(image), "") << "after the commands";

        std::string report;
        const int checked = disks::check(image, c.format, &report);
        if (std::string(c.format.qemu) == "vpc" || std::string(c.format.qemu) == "raw") {
            EXPECT_EQ(checked, 63) << report; // qemu-img checks neither: the test reads VHD
        } else {
            EXPECT_EQ(checked, 0) << report;
        }
        // qemu-img checks no VHD: the test reads its structure itself.
        const std::string faults =
            &c.format == &disks::kDynamicVhd ? disks::vhdFaults(image) : std::string();
        EXPECT_EQ(faults, "");
        if (!(&c.format == &disks::kRaw || &c.format == &disks::kFixedVhd ||
              &c.format == &disks::kFixedVdi)) {
            EXPECT_GT(filesSize(image), before) << "blocks were allocated";
        }
        fs::remove(back);
        disks::toRaw(image, c.format, back);
        // Every file, byte for byte, and nothing else in the root.
        const std::pair<const char*, const Bytes*> files[] = {
            {"/LOGO.SYS", &oldBytes},          {"/LOGO.BMP", &oldBytes},
            {"/WINDOWS/LOGOW.SYS", &oldBytes}, {"/WINDOWS/LOGOS.SYS", &oldBytes},
            {"/LOGOS/NEW.BMP", &freshBytes},   {"/FILLER.BIN", &disk.filler}};
        bool same = true;
        for (const auto& [name, bytes] : files) {
            const bool here = images::readOut(back, disk.at, name) == *bytes;
            EXPECT_TRUE(here) << name;
            same = same && here;
        }
        EXPECT_EQ(images::listing(back, disk.at, "/"),
                  "::/WINDOWS/\n::/LOGOS/\n::/LOGO.SYS\n::/FILLER.BIN\n::/logo.bmp\n");
        const bool clean = images::fsckClean(back, disk.at, &report);
        EXPECT_TRUE(clean) << report;
        const std::string checkedAs = checked == 0                       ? "qemu-img check clean"
                                      : &c.format != &disks::kDynamicVhd ? "qemu-img checks none"
                                      : faults.empty()                   ? "VHD structure sound"
                                                                         : "VHD: " + faults;
        std::printf("%-36s %s, %s, fsck.vfat %s, files %ju -> %ju bytes\n", what.c_str(),
                    checkedAs.c_str(), same ? "every byte read back" : "BYTES DIFFER",
                    clean ? "clean" : "NOT clean", before, filesSize(image));
        fs::remove_all(dir);
    }
}

// QEMU's lock keeps the program off a disk that a running emulator holds, with the reason;
// once the emulator has ended, the same change goes through.
TEST_F(DiskFormatsTest, ARunningQemuKeepsTheProgramOffItsQcow2) {
    if (!nbdBuiltIn()) GTEST_SKIP() << "built without libnbd";
    const disks::WindowsDisk disk = disks::windowsDisk(world.root() / "made.raw", old, fresh);
    const fs::path image = world.root() / "win95.qcow2";
    disks::convert(disk.raw, image, disks::kQcow2);
    const Bytes before = TempSystem::readBytes(image);
    const std::string file = "file=" + image.string() + ",format=qcow2,if=ide";
    const pid_t vm = ::fork();
    if (vm == 0) {
        ::execlp("qemu-system-i386", "qemu-system-i386", "-display", "none", "-nodefaults", "-S",
                 "-monitor", "none", "-drive", file.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ASSERT_GT(vm, 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (disks::lockable(image, disks::kQcow2) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const bool held = !disks::lockable(image, disks::kQcow2);
    const std::string drive = "--drive=C=" + image.string();
    const ProgramRun install = run({drive, "install", "--start", "C:\\LOGOS\\NEW.BMP"});
    const ProgramRun info = run({drive, "info", "C:\\LOGO.SYS"});
    ::kill(vm, SIGTERM);
    int status = 0;
    ::waitpid(vm, &status, 0);
    ASSERT_TRUE(held) << "QEMU never took its lock";
    EXPECT_EQ(install.code, 1);
    EXPECT_TRUE(has(install.err,
                    image.string() + " is in use by another program (close the emulator first)"))
        << install.err;
    EXPECT_TRUE(has(info.err, "is in use by another program")) << info.err;
    EXPECT_TRUE(TempSystem::readBytes(image) == before) << "the file is unchanged";
    EXPECT_EQ(serversLeft(image), "");

    const ProgramRun after = run({drive, "install", "--start", "C:\\LOGOS\\NEW.BMP"});
    EXPECT_EQ(after.code, 0) << after.err;
    const fs::path back = world.root() / "back.raw";
    disks::toRaw(image, disks::kQcow2, back);
    EXPECT_TRUE(images::readOut(back, disk.at, "/LOGO.SYS") == TempSystem::readBytes(fresh));
    EXPECT_EQ(serversLeft(image), "");
}

// QEMU changes only the image's active state: a snapshot kept inside the qcow2 file still
// holds the disk as it was when it was taken.
TEST_F(DiskFormatsTest, SnapshotsInsideAQcow2AreLeftAsTheyAre) {
    if (!nbdBuiltIn()) GTEST_SKIP() << "built without libnbd";
    const disks::WindowsDisk disk = disks::windowsDisk(world.root() / "made.raw", old, fresh);
    const fs::path image = world.root() / "win95.qcow2";
    disks::convert(disk.raw, image, disks::kQcow2);
    const std::string host = images::hostName(image);
    images::run({"qemu-img", "snapshot", "-c", "before-tavirel", host});
    const ProgramRun install =
        run({"--drive=C=" + image.string(), "install", "--start", "C:\\LOGOS\\NEW.BMP"});
    ASSERT_EQ(install.code, 0) << install.err;
    std::string report;
    EXPECT_EQ(disks::check(image, disks::kQcow2, &report), 0) << report;
    EXPECT_TRUE(has(images::run({"qemu-img", "snapshot", "-l", host}), "before-tavirel"));
    const fs::path back = world.root() / "back.raw";
    disks::toRaw(image, disks::kQcow2, back);
    EXPECT_TRUE(images::readOut(back, disk.at, "/LOGO.SYS") == TempSystem::readBytes(fresh));
    // The snapshot, applied to a copy, is the disk before the install.
    const fs::path copy = world.root() / "copy.qcow2";
    fs::copy_file(image, copy);
    images::run({"qemu-img", "snapshot", "-a", "before-tavirel", images::hostName(copy)});
    fs::remove(back);
    disks::toRaw(copy, disks::kQcow2, back);
    EXPECT_TRUE(images::readOut(back, disk.at, "/LOGO.SYS") == TempSystem::readBytes(old));
    EXPECT_EQ(images::listing(back, disk.at, "/"),
              "::/WINDOWS/\n::/LOGOS/\n::/LOGO.SYS\n::/FILLER.BIN\n");
    EXPECT_EQ(serversLeft(image), "");
}

// Where neither qemu-nbd is installed, the message names the format and the package.
TEST_F(DiskFormatsTest, WithoutQemuNbdTheMessageSaysWhatToInstall) {
    if (!nbdBuiltIn()) GTEST_SKIP() << "built without libnbd";
    const disks::WindowsDisk disk = disks::windowsDisk(world.root() / "made.raw", old, fresh);
    const fs::path empty = world.root() / "no-programs";
    fs::create_directories(empty);
    for (const disks::Format* format : {&disks::kQcow2, &disks::kVmdk, &disks::kVhdx}) {
        const fs::path image = world.root() / (std::string("win95.") + format->qemu);
        disks::convert(disk.raw, image, *format);
        const Bytes before = TempSystem::readBytes(image);
        const ProgramRun r = run({"--drive=C=" + image.string(), "info", "C:\\LOGO.SYS"},
                                 {"env", "PATH=" + empty.string()});
        EXPECT_EQ(r.code, 1) << format->name;
        EXPECT_TRUE(has(r.err, std::string("a ") + format->name + " image needs QEMU's qemu-nbd"))
            << r.err;
        EXPECT_TRUE(has(r.err, "apt install qemu-utils")) << r.err;
        EXPECT_TRUE(has(r.err, "qemu-img convert -O raw")) << r.err;
        EXPECT_TRUE(TempSystem::readBytes(image) == before);
    }
}

// The program killed in the middle of a change on a qcow2, before it has spoken to its
// server and while it writes: qemu-nbd ends with it, and the image holds the old logo or the
// new one whole, with at most clusters leaked.
TEST_F(DiskFormatsTest, AKilledProgramLeavesNoServerBehind) {
    if (!nbdBuiltIn()) GTEST_SKIP() << "built without libnbd";
    const disks::WindowsDisk disk = disks::windowsDisk(world.root() / "made.raw", old, fresh);
    const fs::path made = world.root() / "made.qcow2";
    disks::convert(disk.raw, made, disks::kQcow2);
    const fs::path image = world.root() / "win95.qcow2";
    const Bytes oldBytes = TempSystem::readBytes(old), freshBytes = TempSystem::readBytes(fresh);
    // libnbd speaks to the server with sendto: the first is the handshake's.
    for (const int when : {1, 3, 10, 30, 60}) {
        SCOPED_TRACE("killed at its sendto number " + std::to_string(when));
        fs::copy_file(made, image, fs::copy_options::overwrite_existing);
        const ProgramRun r =
            run({"--drive=C=" + image.string(), "install", "--start", "C:\\LOGOS\\NEW.BMP"},
                {"strace", "-qq", "-o", "/dev/null", "-e", "trace=sendto", "-e",
                 "inject=sendto:signal=KILL:when=" + std::to_string(when)});
        EXPECT_NE(r.code, 0) << "the program was killed";
        EXPECT_EQ(serversLeft(image), "");
        std::string report;
        const int checked = disks::check(image, disks::kQcow2, &report);
        EXPECT_TRUE(checked == 0 || checked == 3) << report;
        const fs::path back = world.root() / "back.raw";
        fs::remove(back);
        disks::toRaw(image, disks::kQcow2, back);
        const Bytes logo = images::readOut(back, disk.at, "/LOGO.SYS");
        EXPECT_TRUE(logo == oldBytes || logo == freshBytes);
        EXPECT_NE(images::fsck(back, disk.at, &report), images::Check::Damaged) << report;
    }
}

} // namespace
} // namespace tavirel::test
