#pragma once

#include <QImage>
#include <QRect>
#include <gif_lib.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace tavirel::test {

// An animated GIF as giflib reads it back: the screen's size, each frame's rectangle, delay
// and the picture the screen shows once it is drawn (over what the frames before it left).
struct ReadGif {
    QSize screen;
    bool loops = false; // the Netscape extension asks for a loop
    std::vector<QRect> rects;
    std::vector<int> delaysCs;
    std::vector<QImage> shown; // Format_RGB32, screen-sized
};

inline ReadGif readGif(const std::string& path) {
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    if (!gif) throw std::runtime_error("giflib cannot open " + path);
    if (DGifSlurp(gif) != GIF_OK) {
        DGifCloseFile(gif, &error);
        throw std::runtime_error("giflib cannot read " + path);
    }
    ReadGif read;
    read.screen = QSize(gif->SWidth, gif->SHeight);
    QImage canvas(read.screen, QImage::Format_RGB32);
    canvas.fill(Qt::black);
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& image = gif->SavedImages[i];
        for (int e = 0; e < image.ExtensionBlockCount; ++e) {
            const ExtensionBlock& b = image.ExtensionBlocks[e];
            if (b.Function == APPLICATION_EXT_FUNC_CODE && b.ByteCount == 11 &&
                std::string(reinterpret_cast<const char*>(b.Bytes), 11) == "NETSCAPE2.0")
                read.loops = true;
        }
        GraphicsControlBlock control{};
        DGifSavedExtensionToGCB(gif, i, &control);
        read.delaysCs.push_back(control.DelayTime);
        const GifImageDesc& d = image.ImageDesc;
        read.rects.emplace_back(d.Left, d.Top, d.Width, d.Height);
        const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
        for (int y = 0; y < d.Height; ++y)
            for (int x = 0; x < d.Width; ++x) {
                const int index = image.RasterBits[y * d.Width + x];
                const GifColorType c =
                    index < map->ColorCount ? map->Colors[index] : GifColorType{};
                canvas.setPixel(d.Left + x, d.Top + y, qRgb(c.Red, c.Green, c.Blue));
            }
        read.shown.push_back(canvas.copy());
    }
    DGifCloseFile(gif, &error);
    return read;
}

} // namespace tavirel::test
