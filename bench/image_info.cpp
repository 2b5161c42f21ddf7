// `tavirel info` of 20,000 header-only logos (a logo's header and colour table) in one folder
// of a FAT32 disk image, against the same 20,000 files in a host folder, each run as the user
// runs it: a lookup must cost the same for the 10th file and the 20,000th, and the image is
// opened and locked once for the command. Then the peak memory of `info` on an 8 GB sparse
// FAT32 image against the same on a 64 MB FAT16 one: the FAT is read where it is needed, never
// held whole.
#include "bench/BenchUtil.h"
#include "bitmap/BitmapWriter.h"
#include "tests/support/DiskImages.h"
#include "tests/support/TempSystem.h"

#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

using namespace tavirel;
using namespace tavirel::test;

namespace {

constexpr int kFiles = 20000;

struct Run {
    double ms = -1;
    double peakMb = -1;
};

// Runs the program with `args`, its output dropped; how long it took and its peak memory.
Run runProgram(const std::vector<std::string>& args) {
    std::vector<std::string> copy{TAVIREL_PROGRAM};
    copy.insert(copy.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    Run run;
    pid_t pid = 0;
    const double start = bench::wallClockMs();
    const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return run;
    int status = 0;
    struct rusage usage {};
    if (::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return run;
    run.ms = bench::wallClockMs() - start;
    run.peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
    return run;
}

// The best of a few runs of each, in turn.
std::pair<Run, Run> compare(int runs, const std::vector<std::string>& ours,
                            const std::vector<std::string>& baseline) {
    std::vector<double> a, b;
    Run lastA, lastB;
    for (int i = 0; i < runs; ++i) {
        lastA = runProgram(ours);
        lastB = runProgram(baseline);
        if (lastA.ms < 0 || lastB.ms < 0) return {lastA, lastB};
        a.push_back(lastA.ms);
        b.push_back(lastB.ms);
    }
    lastA.ms = bench::median(a);
    lastB.ms = bench::median(b);
    return {lastA, lastB};
}

std::vector<std::string> infoOf(const std::string& drive, const std::vector<std::string>& files) {
    std::vector<std::string> args{"info", "--drive", "C=" + drive};
    args.insert(args.end(), files.begin(), files.end());
    return args;
}

} // namespace

int main() {
    TempSystem world;
    const std::vector<std::uint8_t> logo = encodeBitmap(logoBitmap(320));
    const std::vector<std::uint8_t> head(logo.begin(), logo.begin() + 54 + 256 * 4);

    // 20,000 logos' heads in one folder, on a host folder and in a FAT32 image.
    const fs::path folder = world.root() / "folder";
    std::vector<std::string> paths;
    for (int i = 0; i < kFiles; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "L%05d.BMP", i);
        TempSystem::writeBytes(folder / "LOGOS" / name, head);
        paths.push_back(std::string("C:\\LOGOS\\") + name);
    }
    const fs::path image = images::volume(world.root() / "many.img", 32, 256 * 1024);
    images::makeDir(image, 0, "/LOGOS");
    std::vector<std::string> mcopy{"mcopy", "-i", image.string() + "@@0"};
    for (const auto& entry : fs::directory_iterator(folder / "LOGOS"))
        mcopy.push_back(entry.path().string());
    mcopy.push_back("::/LOGOS/");
    images::run(mcopy);
    const auto [ours, baseline] =
        compare(3, infoOf(image.string(), paths), infoOf(folder.string(), paths));
    if (ours.ms < 0 || baseline.ms < 0) {
        std::printf("image-info-20000: skipped (tavirel info failed)\n");
        return 1;
    }
    std::printf("%d files of %zu bytes\n", kFiles, head.size());
    std::printf("image-info-20000: ratio %.2f (ours %.0f ms, baseline %.0f ms)\n",
                ours.ms / baseline.ms, ours.ms, baseline.ms);

    // The same few logos on an 8 GB FAT32 image and a 64 MB FAT16 one.
    const fs::path big = images::volume(world.root() / "big.img", 32, 8ull * 1024 * 1024);
    const fs::path small = images::volume(world.root() / "small.img", 16, 64 * 1024);
    const fs::path whole = TempSystem::writeBytes(world.root() / "logo.bmp", logo);
    std::vector<std::string> few;
    for (const fs::path& disk : {big, small}) {
        images::makeDir(disk, 0, "/LOGOS");
        for (int i = 0; i < 20; ++i)
            images::copyIn(disk, 0, whole, "/LOGOS/LOGO" + std::to_string(i) + ".BMP");
    }
    for (int i = 0; i < 20; ++i) few.push_back("C:\\LOGOS\\LOGO" + std::to_string(i) + ".BMP");
    const auto [onBig, onSmall] =
        compare(3, infoOf(big.string(), few), infoOf(small.string(), few));
    if (onBig.peakMb < 0 || onSmall.peakMb < 0) {
        std::printf("image-info-memory: skipped (tavirel info failed)\n");
        return 1;
    }
    const double more = onBig.peakMb - onSmall.peakMb;
    std::printf("image-info-memory: %.1f MB (peak %.1f MB on the 8 GB FAT32 image, %.1f MB on the "
                "64 MB FAT16 one)\n",
                more > -0.05 && more < 0.05 ? 0.0 : more, onBig.peakMb, onSmall.peakMb);
    return 0;
}
