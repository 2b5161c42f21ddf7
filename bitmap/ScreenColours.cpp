#include "bitmap/ScreenColours.h"

#include <cstring>

namespace tavirel {

std::uint8_t displayedLevel(ScreenHardware hardware, std::uint8_t value) {
    // 15 * 17 is 255: the 4-bit levels fall on 8-bit ones. The 6-bit ones lie between two and
    // show as the nearer (no 6-bit level lies half-way).
    if (hardware == ScreenHardware::Pc98) return static_cast<std::uint8_t>((value >> 4) * 17);
    return static_cast<std::uint8_t>(((value >> 2) * 255 + 31) / 63);
}

std::uint32_t displayedColour(ScreenHardware hardware, std::uint32_t entry) {
    // The entry holds the file's four bytes in the host's order.
    std::uint8_t bytes[4];
    std::memcpy(bytes, &entry, sizeof bytes);
    // Red is the third byte in the file, hence index 2 first.
    return std::uint32_t{displayedLevel(hardware, bytes[2])} << 16 |
           std::uint32_t{displayedLevel(hardware, bytes[1])} << 8 |
           displayedLevel(hardware, bytes[0]);
}

std::vector<std::uint32_t> displayedColours(const LogoPicture& logo, std::int64_t step) {
    const Palette table = logo.paletteAt(step);
    std::vector<std::uint32_t> colours(static_cast<std::size_t>(logo.paletteSize));
    for (std::size_t i = 0; i < colours.size(); ++i)
        colours[i] = displayedColour(logo.hardware, table[i]);
    return colours;
}

std::uint32_t borderColour(const LogoPicture& logo) {
    return displayedColour(logo.hardware, logo.palette[0]);
}

} // namespace tavirel
