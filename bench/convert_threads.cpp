// The quantiser's OpenMP thread count: one 1600 x 1200 photo-like picture converted with 1, 2,
// 4, 8 and every core's threads in turn, wall and CPU time of each (CPU counts the threads that
// spin while they wait). Ours is the thread count the converter uses (kQuantiserThreads); the
// baseline is libimagequant's own choice, every core.
#include "bench/BenchUtil.h"
#include "bitmap/LogoConverter.h"
#include "tests/support/TestPictures.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sys/resource.h>
#include <thread>

using namespace tavirel;
using namespace tavirel::test;

namespace {

double cpuMs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_usec) / 1000.0;
    };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

std::string loadAverage() {
    std::ifstream in("/proc/loadavg");
    std::string one;
    in >> one;
    return one;
}

struct Figures {
    double wallMs, cpuMs;
};

// The median wall time of `runs` conversions and their mean CPU time, quantising with
// `threads`; the runs of every thread count are interleaved by the caller.
Figures convertOnce(const RgbaImage& source, int threads) {
    const ConvertOptions options; // 320 x 400, fill, no band, dithered
    const double cpuBefore = cpuMs();
    const double wall =
        bench::timeMs([&] { quantiseLogo(fitToLogo(source, options), options, threads); });
    return {wall, cpuMs() - cpuBefore};
}

} // namespace

int main() {
    const RgbaImage source = landscapePicture(1600, 1200);
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    std::vector<int> counts = {1, 2, 4, 8};
    if (std::find(counts.begin(), counts.end(), cores) == counts.end()) counts.push_back(cores);
    constexpr int kRuns = 9;
    std::vector<std::vector<double>> wall(counts.size()), cpu(counts.size());
    for (int run = 0; run < kRuns; ++run)
        for (std::size_t i = 0; i < counts.size(); ++i) {
            const Figures f = convertOnce(source, counts[i]);
            wall[i].push_back(f.wallMs);
            cpu[i].push_back(f.cpuMs);
        }
    double oursMs = 0, baselineMs = 0;
    for (std::size_t i = 0; i < counts.size(); ++i) {
        const double w = bench::median(wall[i]), c = bench::median(cpu[i]);
        std::printf("convert-threads: %2d threads: wall %.0f ms, CPU %.0f ms\n", counts[i], w, c);
        if (counts[i] == kQuantiserThreads) oursMs = w;
        if (counts[i] == cores) baselineMs = w;
    }
    std::printf("convert-threads: ratio %.2f (ours %.1f ms with %d, baseline %.1f ms with %d); "
                "load average %s\n",
                oursMs / baselineMs, oursMs, kQuantiserThreads, baselineMs, cores,
                loadAverage().c_str());
    return 0;
}
