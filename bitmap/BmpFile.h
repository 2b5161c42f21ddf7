#pragma once

#include "bitmap/BmpHeader.h"

#include <cstdint>
#include <string>

namespace tavirel {

class FileServices;

// The header and colour table operations on a bitmap file. Each opens the file, does its
// reads or writes and closes it again; a failure passes to the caller with its code, and a
// record that could not be read keeps what it held. Writes never change the file's length and
// fail with 75 on a read-only file.

void GetBmpInfo(FileServices& fs, const std::string& Fname, BmpHeader& record);
void PutBmpInfo(FileServices& fs, const std::string& Fname, const BmpHeader& header);
// The colour table is always taken at offset 54, `count` entries, whatever the header says.
void GetBmpPalette(FileServices& fs, const std::string& Fname, std::int16_t count,
                   BmpHeader& header, Palette& palette);
void PutBmpPalette(FileServices& fs, const std::string& Fname, std::int16_t count,
                   const BmpHeader& header, const Palette& palette);

// The format being browsed: width LogoWidth, height 400 (bottom-up), and 2560 / LogoWidth bits
// per pixel compared in single precision, so a width that does not divide 2560 fits nothing.
bool MatchesLogoFormat(const BmpHeader& header, std::int16_t LogoWidth);

} // namespace tavirel
