// Programs that die in the middle of a replace, and two programs writing one image at once:
// the old file or the new one is there whole, and the image is clean (after a kill, at worst
// clusters that no file owns, which a disk check gives back).
#include "files/DriveRouter.h"
#include "files/FileError.h"
#include "tests/support/DiskImages.h"
#include "tests/support/TempSystem.h"

#include <chrono>
#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace tavirel::test {
namespace {

std::vector<std::uint8_t> content(std::size_t n, std::uint8_t seed) {
    std::vector<std::uint8_t> out(n);
    for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<std::uint8_t>(i * 13 + seed + i / 251);
    return out;
}

// Runs `body` in a child process that ends with it; returns the child's id.
pid_t inChild(const std::function<void()>& body) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        try {
            body();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "the child stopped: %s\n", e.what());
            ::_exit(2);
        }
        ::_exit(0);
    }
    return pid;
}

TEST(ImageCrashTest, AKillDuringAReplaceLeavesTheOldOrTheNewFileWhole) {
    TempSystem world;
    const fs::path src = world.drive('D');
    // Logos of a full logo's size, so that a replace takes many writes.
    const std::vector<std::vector<std::uint8_t>> versions{content(129078, 1), content(129078, 2),
                                                          content(70000, 3)};
    for (std::size_t i = 0; i < versions.size(); ++i)
        TempSystem::writeBytes(src / ("v" + std::to_string(i) + ".bmp"), versions[i]);
    struct Image {
        fs::path path;
        std::uint64_t at;
        fs::path fresh; // copied over `path` before each kill, where given
    };
    // The floppy starts afresh each time: the clusters earlier kills lost would fill it. The
    // FAT32 disk keeps what every kill left, so that each writer starts from that.
    const Image kinds[] = {
        {world.root() / "a.img", 0, images::floppy(world.root() / "fresh-a.img")},
        {images::volume(world.root() / "c.img", 32, 34 * 1024), 0, {}}};
    for (const Image& image : kinds) {
        const fs::path made = image.fresh.empty() ? image.path : image.fresh;
        images::copyIn(made, image.at, src / "v0.bmp", "/LOGO.SYS");
        images::copyIn(made, image.at, src / "v1.bmp", "/WINDOWS.BMP"); // a neighbour
    }
    std::mt19937 random(20); // the same moments on every run
    std::uniform_int_distribution<int> delay(0, 20000);
    int clean = 0, lost = 0, old = 0, fresh = 0;
    for (int kill = 0; kill < 200; ++kill) {
        const Image& image = kinds[kill % 2];
        if (!image.fresh.empty())
            fs::copy_file(image.fresh, image.path, fs::copy_options::overwrite_existing);
        const pid_t writer = inChild([&] {
            DriveRouter files(world.files(), world.program().string());
            files.mapDrive('C', image.path.string());
            for (int round = 1;; ++round) {
                ChangeScope change(files);
                files.FileCopy("D:\\v" + std::to_string(round % 3) + ".bmp", "C:\\LOGO.SYS");
            }
        });
        ASSERT_GT(writer, 0);
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        ::kill(writer, SIGKILL);
        int status = 0;
        ::waitpid(writer, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself: " << status;

        std::string report;
        const images::Check check = images::fsck(image.path, image.at, &report);
        ASSERT_NE(check, images::Check::Damaged) << "after kill " << kill << ":\n" << report;
        (check == images::Check::Clean ? clean : lost)++;
        const auto got = images::readOut(image.path, image.at, "/LOGO.SYS");
        const bool whole = std::find(versions.begin(), versions.end(), got) != versions.end();
        ASSERT_TRUE(whole) << "after kill " << kill << ": a mixed file of " << got.size()
                           << " bytes";
        (got == versions[0] ? old : fresh)++;
        ASSERT_EQ(images::readOut(image.path, image.at, "/WINDOWS.BMP"), versions[1]);
        // The program writes on over what the kill left.
        DriveRouter files(world.files(), world.program().string());
        files.mapDrive('C', image.path.string());
        files.FileCopy("D:\\v2.bmp", "C:\\LOGO.SYS");
        ASSERT_EQ(images::readOut(image.path, image.at, "/LOGO.SYS"), versions[2]);
        ASSERT_NE(images::fsck(image.path, image.at, &report), images::Check::Damaged)
            << "writing after kill " << kill << ":\n"
            << report;
    }
    std::printf("200 kills: %d clean, %d with lost clusters only; LOGO.SYS still the old one "
                "%d times, a new one %d times\n",
                clean, lost, old, fresh);
    EXPECT_GT(fresh, 0) << "the writer got somewhere";
    EXPECT_GT(lost, 0) << "some kills fell inside a replace";
}

// Two programs of ours taking turns at one image, each an apply at a time until each has made
// its changes: neither loses the other's.
TEST(ImageCrashTest, TwoWritersTakingTurnsLoseNothing) {
    TempSystem world;
    const fs::path src = world.drive('D');
    const fs::path image = images::mbrDisk(world.root() / "c.img", 16, 40);
    const auto at = images::kPartitionOffset;
    images::makeDir(image, at, "/WINDOWS");
    const std::vector<std::uint8_t> mine[2] = {content(129078, 10), content(129078, 20)};
    for (int w = 0; w < 2; ++w)
        TempSystem::writeBytes(src / ("w" + std::to_string(w) + ".bmp"), mine[w]);
    TempSystem::writeBytes(src / "start.bmp", content(129078, 30));
    images::copyIn(image, at, src / "start.bmp", "/LOGO.SYS");
    constexpr int kChanges = 15;
    // Each writer does what an apply does, in one change: keep a copy of the start logo once,
    // then replace both logos of the Windows folder with its own.
    pid_t writers[2];
    for (int w = 0; w < 2; ++w) {
        writers[w] = inChild([&, w] {
            DriveRouter files(world.files(), world.program().string());
            int done = 0, refused = 0;
            // Mapping the drive reads it, which the other writer's change may hold up too.
            for (bool mapped = false; !mapped;) {
                try {
                    files.mapDrive('C', image.string());
                    mapped = true;
                } catch (const FileError& e) {
                    if (e.code() != ErrCode::PermissionDenied) throw;
                    ++refused;
                }
            }
            while (done < kChanges) {
                // A user's changes come apart: without a pause the writer that just let go
                // would take the lock again before the other one wakes.
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                try {
                    ChangeScope change(files);
                    if (files.FindFirstFileA("C:\\LOGO.BMP") < 0)
                        files.FileCopy("C:\\LOGO.SYS", "C:\\LOGO.BMP");
                    const std::string own = "D:\\w" + std::to_string(w) + ".bmp";
                    files.FileCopy(own, "C:\\WINDOWS\\LOGOW.SYS");
                    files.FileCopy(own, "C:\\WINDOWS\\LOGOS.SYS");
                    ++done;
                } catch (const FileError& e) {
                    if (e.code() != ErrCode::PermissionDenied) throw;
                    ++refused; // the other one held the disk for longer than we wait
                }
            }
            std::ofstream(world.root() / ("done" + std::to_string(w))) << done << " " << refused;
        });
        ASSERT_GT(writers[w], 0);
    }
    for (const pid_t writer : writers) {
        int status = 0;
        ::waitpid(writer, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    for (int w = 0; w < 2; ++w) {
        int done = 0, refused = 0;
        std::ifstream(world.root() / ("done" + std::to_string(w))) >> done >> refused;
        std::printf("writer %d: %d changes, %d refused\n", w, done, refused);
        EXPECT_EQ(done, kChanges) << "writer " << w;
    }
    std::string report;
    EXPECT_TRUE(images::fsckClean(image, at, &report)) << report;
    const auto wait = images::readOut(image, at, "/WINDOWS/LOGOW.SYS");
    EXPECT_TRUE(wait == mine[0] || wait == mine[1]);
    EXPECT_TRUE(images::readOut(image, at, "/WINDOWS/LOGOS.SYS") == wait)
        << "both logos come from the same change";
    EXPECT_EQ(images::readOut(image, at, "/LOGO.BMP"), content(129078, 30));
    EXPECT_EQ(images::readOut(image, at, "/LOGO.SYS"), content(129078, 30));
    const std::string listing = images::listing(image, at, "/WINDOWS");
    EXPECT_EQ(listing, "::/WINDOWS/LOGOW.SYS\n::/WINDOWS/LOGOS.SYS\n")
        << "nothing else, no temporary name";
}

} // namespace
} // namespace tavirel::test
