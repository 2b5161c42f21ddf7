/*
 * Turns the bytes of a logo bitmap into an unpacked picture and works out its cycling colour
 * tables. decodeLogoPicture checks the header, then the sizes, and only then copies palette and
 * pixels, so a caller gets a filled LogoPicture or an exception. The cycling methods all rest on
 * cycleLength, which is derived from count and paletteSize.
 */
#include "bitmap/LogoPicture.h"

#include "bitmap/BmpFile.h"
#include "bitmap/FrameBuilder.h"
#include "bitmap/LogoFormat.h"
#include "files/FileError.h"

#include <algorithm>
#include <cstring>

namespace tavirel {

// With 256 colours a count of 10 gives 246 steps; a count of 255 leaves a single entry, so the
// result is 1 and cycles() is false.
int LogoPicture::cycleLength() const {
    if (count <= 0 || count >= paletteSize) return 1;
    return paletteSize - count;
}

bool LogoPicture::rotates(std::uint8_t index) const {
    return cycles() && index >= count && index < paletteSize;
}

Palette LogoPicture::paletteAt(std::int64_t step) const {
    Palette table = palette;
    if (!cycles()) return table;
    // The second remainder brings a negative step into range, since % keeps the sign of the
    // dividend: with 255 steps, -1 becomes 254 turns.
    const std::int64_t turns = ((step % cycleLength()) + cycleLength()) % cycleLength();
    for (std::int64_t i = 0; i < turns; ++i)
        Rota(table, paletteSize, static_cast<std::int16_t>(count));
    return table;
}

LogoPicture decodeLogoPicture(const std::vector<std::uint8_t>& bytes, const std::string& name) {
    const auto invalid = [&] { return FileError(ErrCode::InvalidPicture, name); };
    if (bytes.size() < kBmpHeaderSize) throw invalid();
    BmpHeader::Bytes head{};
    std::copy_n(bytes.begin(), head.size(), head.begin());
    const BmpHeader header = BmpHeader::fromBytes(head);
    LogoPicture logo;
    if (MatchesLogoFormat(header, 320))
        logo.hardware = ScreenHardware::Vga;
    else if (MatchesLogoFormat(header, 640))
        logo.hardware = ScreenHardware::Pc98;
    else
        throw invalid();
    if (header.biCompression != 0) throw invalid();
    logo.width = header.biWidth;
    logo.height = header.biHeight;
    logo.paletteSize = LogoFormat::paletteSizeFor(static_cast<std::int16_t>(logo.width), 0);
    logo.count = header.biClrImportant;

    const std::size_t tableBytes = static_cast<std::size_t>(logo.paletteSize) * 4;
    const int bits = header.biBitCount;
    // Rows are padded to whole 32-bit words; both formats come to 320 bytes, from 320 * 8 or 640 *
    // 4 bits.
    const std::size_t stride =
        (static_cast<std::size_t>(logo.width) * static_cast<std::size_t>(bits) + 31) / 32 * 4;
    // A negative offset becomes 0, which the test against kBmpHeaderSize below refuses.
    const std::size_t pixels =
        header.bfOffBits < 0 ? 0 : static_cast<std::size_t>(header.bfOffBits);
    const std::size_t rows = static_cast<std::size_t>(logo.height);
    // pixels must be known to lie within the file before it is subtracted, or the unsigned
    // difference would wrap.
    if (bytes.size() < kPaletteOffset + tableBytes || pixels < kBmpHeaderSize ||
        pixels > bytes.size() || bytes.size() - pixels < stride * rows)
        throw invalid();
    std::memcpy(logo.palette.data(), bytes.data() + kPaletteOffset, tableBytes);

    // Rows are stored bottom-up; at 4 bits the left pixel is the high half of its byte.
    logo.indices.resize(static_cast<std::size_t>(logo.width) * rows);
    for (std::size_t y = 0; y < rows; ++y) {
        const std::uint8_t* row = bytes.data() + pixels + (rows - 1 - y) * stride;
        std::uint8_t* out = logo.indices.data() + y * static_cast<std::size_t>(logo.width);
        if (bits == 8) {
            std::memcpy(out, row, static_cast<std::size_t>(logo.width));
        } else {
            for (int x = 0; x < logo.width; ++x)
                out[x] = static_cast<std::uint8_t>(x % 2 ? row[x / 2] & 0x0F : row[x / 2] >> 4);
        }
    }
    return logo;
}

} // namespace tavirel
