#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace tavirel {

inline constexpr int kSlotCount = 3;

// The application state that outlives single actions. One instance, owned by the program.
struct Module1 {
    std::string RootDirectory;                    // "C:\": the drive that holds the start logo
    std::string WindowsDirectory;                 // ends in "\"
    std::string RecentDirectory;                  // ends in "\"
    std::array<std::string, kSlotCount> BmpFiles; // last installed bitmap, index = slot
    std::int16_t AnimCountCopy = 0;               // the frame builder's working copy of the count
    // The Windows 95 disk the user chose when none was found, as a later start finds it again:
    // "E:" for a drive that was there, "E=PATH" for a folder or a disk image made drive E:.
    std::string windowsDisk;
};

} // namespace tavirel
