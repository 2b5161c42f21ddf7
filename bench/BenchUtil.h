#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace tavirel::bench {

// Milliseconds of one run of `work`.
inline double timeMs(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

inline double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Runs ours and the baseline in turn, `runs` times each, and returns both medians.
inline std::pair<double, double> compare(int runs, const std::function<void()>& ours,
                                         const std::function<void()>& baseline) {
    std::vector<double> a, b;
    for (int i = 0; i < runs; ++i) {
        a.push_back(timeMs(ours));
        b.push_back(timeMs(baseline));
    }
    return {median(a), median(b)};
}

// Wall-clock milliseconds since the epoch: comparable between processes.
inline double wallClockMs() {
    return std::chrono::duration<double, std::milli>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// A figure of /proc/self/status in kilobytes: VmHWM is the peak resident memory so far,
// VmRSS the present one.
inline long statusKb(const std::string& key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key + ":", 0) == 0) return std::stol(line.substr(key.size() + 1));
    return 0;
}
inline long peakKb() {
    return statusKb("VmHWM");
}
inline long currentKb() {
    return statusKb("VmRSS");
}

} // namespace tavirel::bench
