#pragma once

#include "bitmap/BmpHeader.h"
#include "bitmap/FrameFiles.h"

#include <cstdint>
#include <string>

namespace tavirel {

class FileServices;
class FrameView;

// The window state a frame build works on: the selected file and its header and palette.
struct FrameContext {
    FileServices& fs;
    std::int16_t& AnimCountCopy; // Module1's working copy of the count
    FrameView& view;
    const std::string& SelectedFile;
    std::int16_t SavedCount;
    std::int16_t PaletteSize;
    BmpHeader& header;
    Palette& palette;
};

// Writes one frame file per rotation step of the cycling colours and loads each into its
// image: plain copies first, then the rotated colour tables. A failing copy ends the build
// and passes its failure on; after the copies, failures are skipped step by step.
void BuildFrames(FrameContext& c);
void CopyFile(FrameContext& c);
void ChgPal(FrameContext& c);
// One rotation step of entries ii .. PaletteSize - 1: entry ii moves to the end.
void Rota(Palette& palette, std::int16_t PaletteSize, std::int16_t ii);

} // namespace tavirel
