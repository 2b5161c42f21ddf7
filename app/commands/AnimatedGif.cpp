/*
 * Encodes frames of indexed pixels into a looping GIF held in memory, using giflib. The GifWriter
 * constructor opens the encoder and writes the header, add appends one frame with its own colour
 * table, and finish closes the file and hands over the bytes, which giflib delivers through
 * appendBytes into out_. At least one add must come before finish, and after finish both throw.
 * encodeAnimatedGif drives the writer over a single pixel buffer, changing only the palette from
 * frame to frame.
 */
#include "app/commands/AnimatedGif.h"

#include "files/FileError.h"

#include <gif_lib.h>

namespace tavirel {

namespace {

// The user pointer is the writer's out_, given to EGifOpen, so that vector must keep its address
// while the file is open. Returning n reports a full write; giflib takes a smaller count as an
// error.
int appendBytes(GifFileType* gif, const GifByteType* bytes, int n) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(gif->UserData);
    out->insert(out->end(), bytes, bytes + n);
    return n;
}

struct MapDeleter {
    void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};
using ColourMap = std::unique_ptr<ColorMapObject, MapDeleter>;

// GIF colour tables hold a power of two of entries: the rest is black.
ColourMap colourMap(const std::vector<std::uint32_t>& palette) {
    // 5 colours give a table of 8 and 1 colour a table of 2, while 257 would need 512 and is
    // refused. The rounding is needed because GifMakeMapObject returns null for a count that is
    // not a power of two.
    std::size_t size = 2;
    while (size < palette.size()) size *= 2;
    if (palette.empty() || size > 256) throw FileError(ErrCode::Internal);
    std::vector<GifColorType> colours(size, GifColorType{0, 0, 0});
    for (std::size_t i = 0; i < palette.size(); ++i)
        colours[i] = {static_cast<GifByteType>(palette[i] >> 16),
                      static_cast<GifByteType>(palette[i] >> 8),
                      static_cast<GifByteType>(palette[i])};
    ColourMap map(GifMakeMapObject(static_cast<int>(colours.size()), colours.data()));
    if (!map) throw FileError(ErrCode::OutOfMemory);
    return map;
}

void check(int result) {
    if (result == GIF_ERROR) throw FileError(ErrCode::Internal);
}

} // namespace

// The file is closed (and freed) on every path; a failure on the way is thrown after it.
struct GifWriter::Encoder {
    GifFileType* gif = nullptr;
    // Closing still writes the file's last byte through appendBytes, so out_ must outlive the
    // encoder. GifWriter declares out_ before encoder_ for this, as members are destroyed in
    // reverse order.
    ~Encoder() {
        int error = 0;
        if (gif) EGifCloseFile(gif, &error);
    }
};

GifWriter::GifWriter(int width, int height)
    : encoder_(std::make_unique<Encoder>()), width_(width), height_(height) {
    if (width <= 0 || height <= 0 || width > 65535 || height > 65535)
        throw FileError(ErrCode::Internal);
    int error = 0;
    encoder_->gif = EGifOpen(&out_, appendBytes, &error);
    if (!encoder_->gif) throw FileError(ErrCode::OutOfMemory);
    // This has to precede the screen descriptor, because giflib writes the signature together with
    // it.
    EGifSetGifVersion(encoder_->gif, true); // GIF89a: frame delays and the loop
    check(EGifPutScreenDesc(encoder_->gif, width, height, 8, 0, nullptr));
    // The Netscape loop extension, count 0: the animation plays for ever.
    static const char application[] = "NETSCAPE2.0";
    static const GifByteType loop[] = {1, 0, 0};
    check(EGifPutExtensionLeader(encoder_->gif, APPLICATION_EXT_FUNC_CODE));
    check(EGifPutExtensionBlock(encoder_->gif, 11, application));
    check(EGifPutExtensionBlock(encoder_->gif, 3, loop));
    check(EGifPutExtensionTrailer(encoder_->gif));
}

// Defined here, where Encoder is complete, since unique_ptr needs the full type to delete it.
GifWriter::~GifWriter() = default;

void GifWriter::add(const GifFrame& f) {
    if (!encoder_->gif || f.width <= 0 || f.height <= 0 || f.left < 0 || f.top < 0 ||
        f.left + f.width > width_ || f.top + f.height > height_ || !f.indices ||
        f.stride < f.width || f.delayCs < 0 || f.delayCs > 65535)
        throw FileError(ErrCode::Internal);
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSE_DO_NOT; // the next frame draws over this one
    control.UserInputFlag = false;
    control.DelayTime = f.delayCs;
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType controlBytes[4];
    const auto controlLength = EGifGCBToExtension(&control, controlBytes);
    // A control block applies to the image after it, so it is written before the descriptor.
    check(EGifPutExtension(encoder_->gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(controlLength),
                           controlBytes));
    const ColourMap local = colourMap(f.palette);
    check(EGifPutImageDesc(encoder_->gif, f.left, f.top, f.width, f.height, false, local.get()));
    // EGifPutLine takes a writable row, so each row is copied and the caller's pixels stay as they
    // are.
    std::vector<GifPixelType> row(static_cast<std::size_t>(f.width));
    for (int y = 0; y < f.height; ++y) {
        const std::uint8_t* in = f.indices + f.stride * y;
        std::copy(in, in + f.width, row.begin());
        check(EGifPutLine(encoder_->gif, row.data(), f.width));
    }
    ++frames_;
}

std::vector<std::uint8_t> GifWriter::finish() {
    if (!encoder_->gif || frames_ == 0) throw FileError(ErrCode::Internal);
    int error = 0;
    const int result = EGifCloseFile(encoder_->gif, &error);
    // Cleared before the check, so that a throw does not make the destructor close the file twice.
    encoder_->gif = nullptr;
    check(result);
    return std::move(out_);
}

std::vector<std::uint8_t> encodeAnimatedGif(const PaletteAnimation& a) {
    if (a.palettes.empty() || a.width <= 0 || a.height <= 0 ||
        a.indices.size() != static_cast<std::size_t>(a.width) * static_cast<std::size_t>(a.height))
        throw FileError(ErrCode::Internal);
    GifWriter gif(a.width, a.height);
    for (const std::vector<std::uint32_t>& palette : a.palettes) {
        GifFrame frame;
        frame.width = a.width;
        frame.height = a.height;
        frame.indices = a.indices.data();
        frame.stride = a.width;
        frame.palette = palette;
        // The division drops the remainder: 105 ms becomes a delay of 10.
        frame.delayCs = a.frameMs / 10; // GIF counts in hundredths of a second
        gif.add(frame);
    }
    return gif.finish();
}

} // namespace tavirel
