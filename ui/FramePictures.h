#pragma once

#include "bitmap/BmpHeader.h"

#include <QImage>
#include <QSize>
#include <memory>
#include <string>

namespace tavirel {

class FileServices;

// The pictures of the preview's frames. The frames of one build are copies of one file that
// differ only in their colour tables, so the first frame is decoded and scaled once and every
// other frame shows those same pixels through its own colour table, read from its frame file:
// 256 frames then hold one picture and 256 small tables. A frame that cannot be shown that
// way exactly (its table is not at 54, the rewritten bytes reach its pixels, the picture is
// not indexed) is decoded on its own.
class FramePictures {
public:
    // A new build begins: its frames share nothing with those before.
    void forget() { indices_.reset(); }
    // What decoding frame file `path` and scaling it to `size` gives.
    QImage picture(FileServices& fs, const std::string& path, QSize size, int paletteSize);

private:
    QImage decodeFirst(FileServices& fs, const std::string& path, QSize size, int paletteSize);

    std::shared_ptr<const QImage> indices_; // the scaled picture every frame shares
    std::vector<std::uint8_t> head_;        // its file's header and colour table
    int colours_ = 0;
    std::size_t rewritten_ = 0; // the bytes the frames differ in: header and colour table
};

} // namespace tavirel
