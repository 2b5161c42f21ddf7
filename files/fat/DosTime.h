#pragma once

#include <cstdint>
#include <ctime>

namespace tavirel::fat {

// A time as a directory entry holds it: local time, two-second steps, 1980 to 2107.
struct DosTime {
    std::uint16_t date = 0x21; // 1980-01-01
    std::uint16_t time = 0;
    std::uint8_t tenths = 0; // hundredths of a second past `time`, for creation times
};

DosTime dosTime(std::time_t when);
DosTime dosTimeNow();

} // namespace tavirel::fat
