#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace tavirel {

// One picture of an animated GIF: `height` rows of `width` indices, `stride` bytes apart,
// drawn at (left, top) over what the frames before it left, and shown for `delayCs`
// hundredths of a second. `palette`: 0xRRGGBB colours, 1 to 256 of them.
struct GifFrame {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    const std::uint8_t* indices = nullptr;
    std::ptrdiff_t stride = 0;
    std::vector<std::uint32_t> palette;
    int delayCs = 10;
};

// Writes a GIF89a that loops for ever, frame by frame, with giflib. Each frame carries its
// own colour table and stays where it is drawn, so a frame may cover only what changed. A
// failure of the encoder is a FileError (7 out of memory, 51 otherwise).
class GifWriter {
public:
    GifWriter(int width, int height);
    ~GifWriter();
    GifWriter(const GifWriter&) = delete;
    GifWriter& operator=(const GifWriter&) = delete;

    void add(const GifFrame& frame);
    int frames() const { return frames_; }
    // The file's bytes; nothing can be added after.
    std::vector<std::uint8_t> finish();

private:
    struct Encoder;
    std::vector<std::uint8_t> out_;
    std::unique_ptr<Encoder> encoder_;
    int width_, height_, frames_ = 0;
};

// One picture of indexed pixels shown with a colour table per frame: the animation of palette
// cycling. `indices`: width * height bytes, rows from the top. Each palette holds 0xRRGGBB
// colours, 2, 4, ... or 256 of them, the same count in every frame.
struct PaletteAnimation {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> indices;
    std::vector<std::vector<std::uint32_t>> palettes;
    int frameMs = 100;
};

// The animation as the bytes of a GIF89a file that loops for ever.
std::vector<std::uint8_t> encodeAnimatedGif(const PaletteAnimation& animation);

} // namespace tavirel
