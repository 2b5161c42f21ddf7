/*
 * Converts a system time to the packed local date and time of a directory entry, clamping what the
 * format cannot hold.
 */
#include "files/fat/DosTime.h"

#include <mutex>

namespace tavirel::fat {

DosTime dosTime(std::time_t when) {
    // std::localtime shares one result between callers.
    static std::mutex guard;
    std::tm local{};
    {
        const std::lock_guard<std::mutex> lock(guard);
        const std::tm* t = std::localtime(&when);
        // A time that cannot be converted gets the DosTime default, as do years before 1980.
        if (!t) return {};
        local = *t;
    }
    const int year = local.tm_year + 1900;
    if (year < 1980) return {};
    // The latest time the fields can hold: 29 two-second steps plus 199 hundredths is 59.99
    // seconds.
    if (year > 2107)
        return {static_cast<std::uint16_t>((127 << 9) | (12 << 5) | 31),
                static_cast<std::uint16_t>((23 << 11) | (59 << 5) | 29), 199};
    DosTime out;
    // Seven bits of year, four of month, five of day: 2024-05-17 is (44 << 9) | (5 << 5) | 17 =
    // 0x58B1.
    out.date = static_cast<std::uint16_t>(((year - 1980) << 9) | ((local.tm_mon + 1) << 5) |
                                          local.tm_mday);
    const int seconds = local.tm_sec > 59 ? 59 : local.tm_sec; // a leap second
    out.time =
        static_cast<std::uint16_t>((local.tm_hour << 11) | (local.tm_min << 5) | (seconds / 2));
    // The odd second lost by halving goes here: 37 seconds become 18 steps and 100 hundredths.
    out.tenths = static_cast<std::uint8_t>((seconds % 2) * 100);
    return out;
}

DosTime dosTimeNow() {
    return dosTime(std::time(nullptr));
}

} // namespace tavirel::fat
