// The colour step of the converter: libimagequant picks the logo's colours and dithers.
#include "bitmap/LogoConverter.h"

#include "bitmap/BitmapWriter.h"

#include <algorithm>
#include <cmath>
#include <libimagequant.h>
#include <memory>
#ifdef _OPENMP
#include <omp.h>
#endif

namespace tavirel {

namespace {

// One deleter for the three handle types, so each early throw in quantiseLogo still releases what
// was created.
struct LiqFree {
    void operator()(liq_attr* p) const { liq_attr_destroy(p); }
    void operator()(liq_image* p) const { liq_image_destroy(p); }
    void operator()(liq_result* p) const { liq_result_destroy(p); }
};
template <typename T> using Liq = std::unique_ptr<T, LiqFree>;

// Relies on checkConvertOptions having run: whatever is not 320 is taken as 640.
int paletteSizeOf(const ConvertOptions& options) {
    return options.width == 320 ? 256 : 16;
}

// Blends each 8-bit channel on its own. t must stay within 0 to 1, or a channel could spill into
// its neighbour; halfway from 0x000080 to 0x60B0FF gives 0x3058C0.
std::uint32_t mix(std::uint32_t from, std::uint32_t to, double t) {
    std::uint32_t rgb = 0;
    for (int shift = 16; shift >= 0; shift -= 8) {
        const double a = (from >> shift) & 0xFF, b = (to >> shift) & 0xFF;
        rgb |= static_cast<std::uint32_t>(std::lround(a + (b - a) * t)) << shift;
    }
    return rgb;
}

} // namespace

void checkConvertOptions(const ConvertOptions& options) {
    if (options.width != 320 && options.width != 640)
        throw ConvertError("the logo width must be 320 or 640");
    // The limits leave the picture at least 192 of 256 colours, or 8 of 16.
    const int maxBand = options.width == 320 ? kMaxBand320 : kMaxBand640;
    if (options.band < 0 || options.band > maxBand)
        throw ConvertError("the band must be 0 to " + std::to_string(maxBand) +
                           " entries for this format");
}

std::uint32_t bandColour(const ConvertOptions& options, int j) {
    if (options.band <= 0) return options.bandFrom;
    // Out and back again over the band's entries, so the last colour meets the first.
    const double phase = static_cast<double>(j) / options.band;
    // With 8 entries t runs 0, 0.25, 0.5, 0.75, 1, 0.75, 0.5, 0.25, and the next step would be 0
    // again.
    const double t = phase < 0.5 ? phase * 2 : (1 - phase) * 2;
    return mix(options.bandFrom, options.bandTo, t);
}

std::vector<std::uint8_t> quantiseLogo(const RgbaImage& fitted, const ConvertOptions& options,
                                       int threads, int speed) {
    checkConvertOptions(options);
#ifdef _OPENMP
    // The count belongs to the calling thread: a converter's worker thread sets its own.
    omp_set_num_threads(std::max(1, threads));
#else
    (void)threads;
#endif
    // The quantiser gets only a pointer and the two sizes, so a short buffer would be read past
    // its end. The index lookup below relies on the same sizes.
    if (fitted.width != options.width || fitted.height != kLogoHeight ||
        fitted.pixels.size() !=
            static_cast<std::size_t>(fitted.width) * static_cast<std::size_t>(fitted.height) * 4)
        throw ConvertError("the picture is not fitted to the logo");
    const int paletteSize = paletteSizeOf(options);
    const int pictureColours = paletteSize - options.band;

    Liq<liq_attr> attr(liq_attr_create());
    if (!attr) throw std::bad_alloc();
    liq_set_max_colors(attr.get(), pictureColours);
    // A minimum of 0 keeps the quantiser from giving up on a picture it can only match poorly.
    liq_set_quality(attr.get(), 0, 100);
    liq_set_speed(attr.get(), std::clamp(speed, 1, 10));
    Liq<liq_image> image(
        liq_image_create_rgba(attr.get(), fitted.pixels.data(), fitted.width, fitted.height, 0));
    if (!image) throw ConvertError("the quantiser refused the picture");
    liq_result* raw = nullptr;
    if (liq_image_quantize(image.get(), attr.get(), &raw) != LIQ_OK || !raw)
        throw ConvertError("the quantiser could not choose the colours");
    Liq<liq_result> result(raw);
    liq_set_dithering_level(result.get(), options.dither ? 1.0f : 0.0f);
    std::vector<std::uint8_t> indices(fitted.pixels.size() / 4);
    if (liq_write_remapped_image(result.get(), image.get(), indices.data(), indices.size()) !=
        LIQ_OK)
        throw ConvertError("the quantiser could not map the picture");
    // Read after the remapping, which makes the final adjustments to the palette. The pointer
    // belongs to `result`.
    const liq_palette* chosen = liq_get_palette(result.get());

    IndexedBitmap picture;
    picture.width = options.width;
    picture.height = kLogoHeight;
    picture.bitCount = static_cast<std::int16_t>(options.width == 320 ? 8 : 4);
    // The index of the first rotating entry, 224 for a band of 32 out of 256, which ChgPal takes
    // as its N; 0 stands for no rotation.
    picture.clrImportant = options.band > 0 ? paletteSize - options.band : 0;
    // The quantiser may return fewer colours than it was allowed. The gap then stays black, and
    // the band still begins at pictureColours.
    picture.colours.assign(static_cast<std::size_t>(paletteSize), 0);
    for (unsigned i = 0; i < chosen->count && static_cast<int>(i) < pictureColours; ++i) {
        const liq_color c = chosen->entries[i];
        picture.colours[i] = (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b;
    }
    for (int j = 0; j < options.band; ++j)
        picture.colours[static_cast<std::size_t>(pictureColours + j)] = bandColour(options, j);

    const int bandTop = options.bandPlace == BandPlace::Top ? 0 : kLogoHeight - kBandRows;
    picture.pixel = [&](int x, int y) -> std::uint8_t {
        // x * band / width stays below band: with 32 entries over 320 pixels each covers 10
        // columns, and x = 319 gives 31, which is index 255.
        if (options.band > 0 && y >= bandTop && y < bandTop + kBandRows)
            // One cycle of the band across the width; rotating the entries runs it sideways.
            return static_cast<std::uint8_t>(pictureColours + x * options.band / options.width);
        return indices[static_cast<std::size_t>(y) * static_cast<std::size_t>(options.width) +
                       static_cast<std::size_t>(x)];
    };
    // The pixel function refers to this function's locals, so the encoding has to finish before
    // they go.
    return encodeBitmap(picture);
}

std::vector<std::uint8_t> convertToLogo(const RgbaImage& source, const ConvertOptions& options) {
    return quantiseLogo(fitToLogo(source, options), options);
}

} // namespace tavirel
