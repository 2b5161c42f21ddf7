#include "app/commands/AnimatedGif.h"

#include "core/FileError.h"

#include <gif_lib.h>
#include <memory>

namespace tavirel {

namespace {

int appendBytes(GifFileType* gif, const GifByteType* bytes, int n) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(gif->UserData);
    out->insert(out->end(), bytes, bytes + n);
    return n;
}

struct MapDeleter {
    void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};
using ColourMap = std::unique_ptr<ColorMapObject, MapDeleter>;

ColourMap colourMap(const std::vector<std::uint32_t>& palette) {
    std::vector<GifColorType> colours(palette.size());
    for (std::size_t i = 0; i < palette.size(); ++i)
        colours[i] = {static_cast<GifByteType>(palette[i] >> 16),
                      static_cast<GifByteType>(palette[i] >> 8),
                      static_cast<GifByteType>(palette[i])};
    ColourMap map(GifMakeMapObject(static_cast<int>(colours.size()), colours.data()));
    if (!map) throw FileError(ErrCode::OutOfMemory);
    return map;
}

// The file is closed (and freed) on every path; a failure on the way is thrown after it.
class GifEncoder {
public:
    explicit GifEncoder(std::vector<std::uint8_t>& out) {
        int error = 0;
        gif_ = EGifOpen(&out, appendBytes, &error);
        if (!gif_) throw FileError(ErrCode::OutOfMemory);
        EGifSetGifVersion(gif_, true); // GIF89a: frame delays and the loop
    }
    ~GifEncoder() {
        int error = 0;
        if (gif_) EGifCloseFile(gif_, &error);
    }
    GifEncoder(const GifEncoder&) = delete;
    GifEncoder& operator=(const GifEncoder&) = delete;

    GifFileType* get() const { return gif_; }
    void check(int result) const {
        if (result == GIF_ERROR) throw FileError(ErrCode::Internal);
    }
    void close() {
        int error = 0;
        const int result = EGifCloseFile(gif_, &error);
        gif_ = nullptr;
        check(result);
    }

private:
    GifFileType* gif_ = nullptr;
};

} // namespace

std::vector<std::uint8_t> encodeAnimatedGif(const PaletteAnimation& a) {
    if (a.palettes.empty() || a.width <= 0 || a.height <= 0 ||
        a.indices.size() != static_cast<std::size_t>(a.width) * static_cast<std::size_t>(a.height))
        throw FileError(ErrCode::Internal);
    std::vector<std::uint8_t> out;
    GifEncoder gif(out);
    const ColourMap first = colourMap(a.palettes.front());
    gif.check(EGifPutScreenDesc(gif.get(), a.width, a.height, 8, 0, first.get()));
    // The Netscape loop extension, count 0: the animation plays for ever, as the preview does.
    static const char application[] = "NETSCAPE2.0";
    static const GifByteType loop[] = {1, 0, 0};
    gif.check(EGifPutExtensionLeader(gif.get(), APPLICATION_EXT_FUNC_CODE));
    gif.check(EGifPutExtensionBlock(gif.get(), 11, application));
    gif.check(EGifPutExtensionBlock(gif.get(), 3, loop));
    gif.check(EGifPutExtensionTrailer(gif.get()));
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSE_DO_NOT;
    control.UserInputFlag = false;
    control.DelayTime = a.frameMs / 10; // GIF counts in hundredths of a second
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType controlBytes[4];
    const auto controlLength = EGifGCBToExtension(&control, controlBytes);
    std::vector<GifPixelType> row(static_cast<std::size_t>(a.width));
    for (const std::vector<std::uint32_t>& palette : a.palettes) {
        gif.check(EGifPutExtension(gif.get(), GRAPHICS_EXT_FUNC_CODE,
                                   static_cast<int>(controlLength), controlBytes));
        const ColourMap local = colourMap(palette);
        gif.check(EGifPutImageDesc(gif.get(), 0, 0, a.width, a.height, false, local.get()));
        for (int y = 0; y < a.height; ++y) {
            const auto start = a.indices.begin() + static_cast<std::ptrdiff_t>(y) * a.width;
            std::copy(start, start + a.width, row.begin());
            gif.check(EGifPutLine(gif.get(), row.data(), a.width));
        }
    }
    gif.close();
    return out;
}

} // namespace tavirel
