#pragma once

#include "bitmap/BmpHeader.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tavirel {

// The colour hardware that shows a logo: the 320 x 400 x 256 logo runs on VGA, whose colour
// registers keep 6 bits a channel; the 640 x 400 x 16 logo on the PC-98, with 4 bits.
enum class ScreenHardware { Vga, Pc98 };

// A logo as the boot screen takes it from its file: the pixels, the colour table at offset 54
// (where the frame builder rotates it too) and the cycling count of its header.
struct LogoPicture {
    int width = 0;
    int height = 0;
    std::int16_t paletteSize = 0;
    std::int32_t count = 0;            // biClrImportant: entries count .. paletteSize - 1 rotate
    Palette palette{};                 // the file's entries as stored: blue, green, red, 0
    std::vector<std::uint8_t> indices; // width * height, rows from the top
    ScreenHardware hardware = ScreenHardware::Vga;

    // How many different colour tables the rotation goes through before it repeats: the
    // number of rotating entries, or 1 when the logo does not cycle (count 0, or a range of
    // fewer than two entries, or a count outside the table).
    int cycleLength() const;
    bool cycles() const { return cycleLength() > 1; }
    // Whether entry `index` takes part in the rotation.
    bool rotates(std::uint8_t index) const;
    // The colour table after `step` rotation steps, each one as the frame builder's Rota
    // makes it: step 0 is the file's own table.
    Palette paletteAt(std::int64_t step) const;
};

// Reads a logo of either format (320 x 400 at 8 bits, 640 x 400 at 4 bits, uncompressed) from
// the bytes of its file. Anything else, or a file too short for its pixels, fails with 481
// (invalid picture) naming `name`.
LogoPicture decodeLogoPicture(const std::vector<std::uint8_t>& bytes, const std::string& name = {});

} // namespace tavirel
