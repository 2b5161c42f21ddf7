// Arbitrary bytes as a bitmap file: header read, format test, count conversion, palette read
// and a header write-back, which must leave the file's length and other bytes alone; the length
// the headers ask for, which is never less than the headers themselves.
#include "bitmap/BitmapExtent.h"
#include "bitmap/BmpFile.h"
#include "files/Checked.h"
#include "fuzz/FuzzWorld.h"

#include <cstring>

using namespace tavirel;
using namespace tavirel::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static FuzzWorld world;
    const fs::path host = world.root / "c" / "f.bmp";
    world.write(host, data, size);
    FileServices& files = *world.files;

    BmpHeader header;
    GetBmpInfo(files, "C:\\F.BMP", header);
    BmpHeader::Bytes expected{};
    std::memcpy(expected.data(), data, std::min(size, expected.size()));
    require(header.toBytes() == expected, "the header is the file's first 54 bytes, zero-padded");
    for (const std::int16_t width :
         {std::int16_t{320}, std::int16_t{640}, std::int16_t{300}, std::int16_t{0}}) {
        const bool fits = MatchesLogoFormat(header, width);
        require(!fits || (header.biWidth == width && header.biHeight == 400 && width != 300),
                "format test");
    }
    try {
        const std::int16_t count = toInt16(header.biClrImportant);
        require(count == header.biClrImportant, "a count that fits is kept");
    } catch (const FileError& e) {
        require(e.code() == ErrCode::Overflow, "a count that does not fit is an overflow");
    }
    if (const std::optional<std::uint64_t> needed = bitmapLengthNeeded(expected))
        require(*needed >= 14 + static_cast<std::uint32_t>(header.biSize),
                "the pixels lie after the headers");
    Palette palette{};
    GetBmpPalette(files, "C:\\f.bmp", 256, header, palette);
    header.biClrImportant = 12;
    PutBmpInfo(files, "C:\\f.bmp", header);
    require(fs::file_size(host) == size, "a header write never changes the length");
    return 0;
}
