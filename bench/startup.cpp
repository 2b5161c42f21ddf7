// Time from process start to the first paint of the window on the demo system, against a
// window with one Japanese label in the same look and font set-up, offscreen, in the same run.
#include "bench/BenchUtil.h"
#include "bench/ChildRun.h"
#include "tests/support/TempSystem.h"
#include "tools/SampleLogos.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace tavirel;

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
        const bench::Run a = bench::runChild(ours, {world.program().string()}),
                         b = bench::runChild(baseline, {});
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
