#include "bitmap/BootTiming.h"

#include "core/BootOptions.h"
#include "files/Checked.h"

#include <algorithm>
#include <charconv>

namespace tavirel {

namespace {
// A delay longer than an hour is no delay anyone waits for; it is taken as written up to there.
constexpr int kLongestBootDelay = 3600;
} // namespace

BootTiming readBootTiming(FileServices& fs, const std::string& root) {
    BootTiming timing;
    ignoringFailure([&] { timing.logoShown = !logoSwitchOffLine(fs, root); });
    ignoringFailure([&] {
        const auto value = bootOption(fs, root, "BootDelay");
        if (!value) return;
        int seconds = 0;
        const char* end = value->data() + value->size();
        const auto [at, error] = std::from_chars(value->data(), end, seconds);
        if (error != std::errc() || at != end || seconds < 0) return;
        timing.bootDelay = std::chrono::seconds(std::min(seconds, kLongestBootDelay));
    });
    return timing;
}

} // namespace tavirel
