/*
 * Moves the 54-byte header and the colour table between a bitmap file and memory, and tests a
 * header against the logo format being browsed. The read operations gather everything in local
 * buffers and fill the caller's records last. The write operations build their bytes first and
 * send them in one call at offset 0, so nothing behind that block is touched.
 */
#include "bitmap/BmpFile.h"

#include "bitmap/LogoFormat.h"
#include "files/FileServices.h"

#include <algorithm>
#include <cstring>

namespace tavirel {

namespace {
// Holds a count to the table's 256 entries: -1 moves nothing, and 300 moves 1024 bytes instead of
// running past the Palette.
std::size_t entries(std::int16_t count) {
    return static_cast<std::size_t>(std::clamp<std::int16_t>(count, 0, 256));
}
} // namespace

void GetBmpInfo(FileServices& fs, const std::string& Fname, BmpHeader& record) {
    BmpHeader::Bytes bytes{};
    fs.OpenForRead(Fname)->readAt(0, bytes.data(), bytes.size());
    record = BmpHeader::fromBytes(bytes);
}

void PutBmpInfo(FileServices& fs, const std::string& Fname, const BmpHeader& header) {
    const BmpHeader::Bytes bytes = header.toBytes();
    fs.OpenForWrite(Fname)->writeAt(0, bytes.data(), bytes.size());
}

void GetBmpPalette(FileServices& fs, const std::string& Fname, std::int16_t count,
                   BmpHeader& header, Palette& palette) {
    const auto file = fs.OpenForRead(Fname);
    BmpHeader::Bytes bytes{};
    file->readAt(0, bytes.data(), bytes.size());
    // Starting from the caller's table keeps the entries beyond `count`. Both outputs are set only
    // after both reads, so header and colours stay a pair when one fails.
    Palette table = palette;
    file->readAt(kPaletteOffset, table.data(), entries(count) * sizeof(std::uint32_t));
    header = BmpHeader::fromBytes(bytes);
    palette = table;
}

void PutBmpPalette(FileServices& fs, const std::string& Fname, std::int16_t count,
                   const BmpHeader& header, const Palette& palette) {
    // Header and table go out in one write: they are contiguous on disk.
    std::array<std::uint8_t, kPaletteOffset + sizeof(Palette)> block{};
    const BmpHeader::Bytes bytes = header.toBytes();
    std::copy(bytes.begin(), bytes.end(), block.begin());
    const std::size_t tableBytes = entries(count) * sizeof(std::uint32_t);
    std::memcpy(block.data() + kPaletteOffset, palette.data(), tableBytes);
    fs.OpenForWrite(Fname)->writeAt(0, block.data(), kPaletteOffset + tableBytes);
}

bool MatchesLogoFormat(const BmpHeader& header, std::int16_t LogoWidth) {
    if (header.biWidth != static_cast<std::int32_t>(LogoWidth)) return false;
    if (header.biHeight != LogoFormat::kHeight) return false;
    if (LogoWidth == 0) return false; // no bit count belongs to the width 0
    return static_cast<float>(header.biBitCount) == LogoFormat::bitCountFor(LogoWidth);
}

} // namespace tavirel
