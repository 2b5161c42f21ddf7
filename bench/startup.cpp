// Time from process start to the first paint of the window on the demo system, against a
// window with one Japanese label in the same look and font set-up, offscreen, in the same run.
#include "bench/BenchUtil.h"
#include "tests/support/TempSystem.h"
#include "tools/SampleLogos.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace tavirel;

namespace {

struct Run {
    double ms = -1; // from starting the process to its window's first paint
    long peakKb = -1;
};

Run runChild(const std::string& command) {
    Run run;
    const double start = bench::wallClockMs();
    FILE* out = ::popen(command.c_str(), "r");
    if (!out) return run;
    char line[256];
    double idleAt = 0;
    while (std::fgets(line, sizeof line, out))
        if (std::sscanf(line, "idle-at %lf peak-kb %ld", &idleAt, &run.peakKb) == 2)
            run.ms = idleAt - start;
    if (::pclose(out) != 0) run.ms = -1;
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
    const std::string ours =
        dir + "/bench-startup-tavirel " + world.program().string() + " 2>/dev/null";
    const std::string baseline = dir + "/bench-startup-baseline 2>/dev/null";
    std::vector<double> oursMs, baseMs;
    long oursPeak = 0, basePeak = 0;
    for (int i = 0; i < 9; ++i) {
        const Run a = runChild(ours), b = runChild(baseline);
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
