#pragma once

#include "files/Ascii.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace tavirel {

// A picture as the converter takes it: 8-bit red, green, blue and alpha per pixel, rows from
// the top, 4 * width bytes a row, nothing between rows.
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};

// How the picture fills the boot screen. Fill crops it to the screen's 4:3 shape; Letterbox
// shows all of it and pads the rest with the background colour.
enum class LogoFit { Fill, Letterbox };

// Where the rotating colour band is painted on the logo.
enum class BandPlace { Bottom, Top };

struct ConvertOptions {
    int width = 320; // 320 (8 bits, 256 colours) or 640 (4 bits, 16 colours); 400 rows high
    LogoFit fit = LogoFit::Fill;
    std::uint32_t background = 0x000000; // 0xRRGGBB: letterbox bars and behind transparency
    // The last `band` colour-table entries are kept for a band that the boot screen rotates:
    // 0 to 64 for the 320 format, 0 to 8 for the 640 format (half of its 16 colours).
    int band = 0;
    BandPlace bandPlace = BandPlace::Bottom;
    std::uint32_t bandFrom = 0x000080; // the band runs from this colour to bandTo and back
    std::uint32_t bandTo = 0x60B0FF;
    bool dither = true;
};

inline constexpr int kLogoHeight = 400;
inline constexpr int kBandRows = 20;
inline constexpr int kMaxBand320 = 64;
inline constexpr int kMaxBand640 = 8;
// Larger pictures are refused rather than resampled: no photo comes near it.
inline constexpr std::int64_t kMaxSourcePixels = std::int64_t{1} << 27;

// A picture or an option the converter cannot work with; what() says which, in English.
class ConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws ConvertError for a width other than 320 or 640 or a band out of range.
void checkConvertOptions(const ConvertOptions& options);

// The picture placed on the boot screen and resampled to the logo's own pixels (a 320 x 400
// pixel is wide, 5:3; a 640 x 400 pixel is tall, 5:6), opaque, without the band.
RgbaImage fitToLogo(const RgbaImage& source, const ConvertOptions& options);

// libimagequant's OpenMP threads for one logo. A logo is small: bench-convert-threads measured
// one thread as fast as two to eight on a 15-core machine at a sixth of their CPU time, and
// libimagequant's own choice (a thread a core) slower than one, at 15 times the CPU time, its
// threads spinning while they wait for each other.
inline constexpr int kQuantiserThreads = 1;

// libimagequant's speed, 1 (the slowest) to 10. `bench-convert speeds` measured on three
// pictures: from 1 to 5 the time falls by nearly half (by more on the finely detailed one) for
// at most 0.2 dB; 6 loses a whole dB more, and with it the lead over ImageMagick's
// `-colors 256` on the detailed picture. At 5 the converter, file to file, takes no more time
// than ImageMagick over the three.
inline constexpr int kQuantiserSpeed = 5;
// A fitted picture (fitToLogo's result) turned into the bytes of a logo bitmap: bottom-up,
// uncompressed, 8 bits with 256 colours or 4 bits with 16, biClrImportant = palette size - band
// when a band is kept and 0 otherwise. `threads` is the quantiser's thread count for this call,
// `speed` its speed (for the benchmark that chose kQuantiserSpeed).
std::vector<std::uint8_t> quantiseLogo(const RgbaImage& fitted, const ConvertOptions& options,
                                       int threads = kQuantiserThreads,
                                       int speed = kQuantiserSpeed);

// Both steps: any picture into the bytes of a logo bitmap.
std::vector<std::uint8_t> convertToLogo(const RgbaImage& source, const ConvertOptions& options);

// The colour of band entry j of `band` entries: one full cycle, so the rotation has no seam.
std::uint32_t bandColour(const ConvertOptions& options, int j);

// A converted logo's file name: the browser lists only ".bmp" files, so the suffix is added
// where the name lacks it (in any case).
inline std::string withBmpSuffix(std::string name) {
    std::string tail = name.size() >= 4 ? name.substr(name.size() - 4) : std::string();
    for (char& c : tail) c = lowerAscii(c);
    if (tail != ".bmp") name += ".bmp";
    return name;
}

} // namespace tavirel
