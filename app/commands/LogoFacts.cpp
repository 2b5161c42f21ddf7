/*
 * Reads a bitmap's header and length and sorts the file into one of the two logo formats or
 * neither. readLogo builds on readLogoFacts and also demands a logo, so a plain bitmap passes the
 * first and fails the second. Unfit files are reported by throwing FileError.
 */
#include "app/commands/LogoFacts.h"

#include "bitmap/BmpFile.h"
#include "bitmap/LogoFormat.h"
#include "files/FileError.h"
#include "files/FileServices.h"

namespace tavirel {

namespace {
constexpr std::int16_t kBitmapMagic = 0x4D42; // "BM"
}

std::string logoFormatName(std::int16_t width) {
    // Any width but 320 gets the 640 name, so callers must pass a real logo width.
    return width == 320 ? "320x400x8" : "640x400x4";
}

LogoFacts readLogoFacts(FileServices& fs, const std::string& file) {
    LogoFacts facts;
    facts.size = fs.OpenForRead(file)->size();
    GetBmpInfo(fs, file, facts.header);
    const BmpHeader& h = facts.header;
    if (facts.size < kBmpHeaderSize || h.bfType != kBitmapMagic)
        throw FileError(ErrCode::InvalidPicture, file);
    facts.format = std::to_string(h.biWidth) + "x" + std::to_string(h.biHeight) + "x" +
                   std::to_string(h.biBitCount);
    for (const std::int16_t width : {std::int16_t{320}, std::int16_t{640}})
        if (MatchesLogoFormat(h, width)) facts.logoWidth = width;
    // For other bitmaps a used-colour count counts only below the depth's maximum: at 8 bits, 20
    // gives 20, while 0 or 300 gives 256. Above 8 bits the size stays 0.
    if (facts.logoWidth != 0)
        facts.paletteSize = LogoFormat::paletteSizeFor(facts.logoWidth, 0);
    else if (h.biBitCount >= 1 && h.biBitCount <= 8)
        facts.paletteSize = static_cast<std::int16_t>(
            h.biClrUsed > 0 && h.biClrUsed < (1 << h.biBitCount) ? h.biClrUsed : 1 << h.biBitCount);
    return facts;
}

LogoFacts readLogo(FileServices& fs, const std::string& file, std::string& why) {
    LogoFacts facts = readLogoFacts(fs, file);
    if (facts.logoWidth == 0) {
        // Set before the throw, so the caller can read it in its catch; it is left alone when
        // readLogoFacts itself throws.
        why = "a " + facts.format + " bitmap, not a 320x400x8 or 640x400x4 logo";
        throw FileError(ErrCode::InvalidPicture, file);
    }
    return facts;
}

} // namespace tavirel
