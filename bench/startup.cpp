// Time from process start to the first paint of the window on the demo system, against a
// window with one Japanese label in the same look and font set-up, offscreen, in the same run.
#include "bench/BenchUtil.h"
#include "tests/support/TempSystem.h"
#include "tools/SampleLogos.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace tavirel;

namespace {

struct Run {
    double ms = -1; // from starting the process to its window's first paint
    long peakKb = -1;
};

// Starts `program` with `args` directly (no shell in between) and reads the line its first
// paint prints; stderr is dropped.
Run runChild(const std::string& program, const std::vector<std::string>& args) {
    Run run;
    int out[2];
    if (::pipe(out) != 0) return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const double start = bench::wallClockMs();
    pid_t pid = 0;
    const int spawned =
        ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (spawned != 0) {
        ::close(out[0]);
        return run;
    }
    FILE* lines = ::fdopen(out[0], "r");
    char line[256];
    double idleAt = 0;
    while (lines && std::fgets(line, sizeof line, lines))
        if (std::sscanf(line, "idle-at %lf peak-kb %ld", &idleAt, &run.peakKb) == 2)
            run.ms = idleAt - start;
    if (lines) std::fclose(lines);
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        run.ms = -1;
    return run;
}

} // namespace

int main(int argc, char* argv[]) {
    const std::string dir = argc > 0 ? test::fs::path(argv[0]).parent_path().string() : ".";
    test::TempSystem world;
    writeSampleSystem((world.root() / "demo").string());
    test::fs::create_directory_symlink(world.root() / "demo", world.program() / "drives" / "c");
    world.writeText(world.program() / "Tavirel.ini",
                    "WindowsDirectory = C:\\WINDOWS\\\r\nRecentDirectory = C:\\LOGOS\\\r\n");
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const std::string ours = dir + "/bench-startup-tavirel";
    const std::string baseline = dir + "/bench-startup-baseline";
    std::vector<double> oursMs, baseMs;
    long oursPeak = 0, basePeak = 0;
    // Start-up times scatter by some milliseconds on a busy machine: many alternating runs.
    for (int i = 0; i < 25; ++i) {
        const Run a = runChild(ours, {world.program().string()}), b = runChild(baseline, {});
        if (a.ms < 0 || b.ms < 0) return 1;
        oursMs.push_back(a.ms);
        baseMs.push_back(b.ms);
        oursPeak = a.peakKb;
        basePeak = b.peakKb;
    }
    const double a = bench::median(oursMs), b = bench::median(baseMs);
    std::printf("peak memory at the first paint: ours %.1f MB, baseline %.1f MB\n",
                static_cast<double>(oursPeak) / 1024.0, static_cast<double>(basePeak) / 1024.0);
    std::printf("startup: ratio %.2f (ours %.1f ms, baseline %.1f ms)\n", a / b, a, b);
    return 0;
}
