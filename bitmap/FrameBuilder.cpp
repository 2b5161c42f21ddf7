/*
 * Builds the preview of a cycling logo by giving each rotation step its own bitmap file. CopyFile
 * copies the selected file once per palette entry and reads its header and palette into the
 * context; ChgPal then rotates that shared palette step by step. The copies must come first, since
 * ChgPal replaces only their header and colour table and leaves the pixels as copied.
 */
#include "bitmap/FrameBuilder.h"

#include "bitmap/BmpFile.h"
#include "bitmap/FrameView.h"
#include "files/Checked.h"
#include "files/FileServices.h"
#include <algorithm>

namespace tavirel {

void BuildFrames(FrameContext& c) {
    c.view.SetProgressMax(static_cast<double>(c.SavedCount));
    c.view.SetProgressValue(0.0);
    c.view.ShowProgress(true);
    c.view.ShowPalettePanel(true);
    c.view.EnablePalettePanel(false);
    c.view.ProcessEvents();
    c.view.SetHourglass(true);
    CopyFile(c);
    ChgPal(c);
    c.view.ShowProgress(false);
    c.view.EnablePalettePanel(true);
    c.view.SetHourglass(false);
}

void CopyFile(FrameContext& c) {
    for (std::int16_t i = 0; i < c.PaletteSize; ++i) {
        c.view.SetProgressValue(static_cast<double>(i) / 2.0);
        c.fs.FileCopy(c.SelectedFile, frameFileName(i), CopyMode::Scratch);
        c.view.HideImage(i);
    }
    // If this read fails, ChgPal goes on with the header and palette held before.
    ignoringFailure(
        [&] { GetBmpPalette(c.fs, c.SelectedFile, c.PaletteSize, c.header, c.palette); });
}

void ChgPal(FrameContext& c) {
    const std::int16_t N = toInt16(c.header.biClrImportant);
    // The callers only build counts from 0 to PaletteSize; anything else names no images.
    if (N < 0 || N > c.PaletteSize) throw FileError(ErrCode::Overflow, c.SelectedFile);
    c.AnimCountCopy = N;
    if (N == 0) {
        c.view.BringImageToFront(0);
        return;
    }
    c.view.BringImageToFront(N - 1);
    // With 256 entries and N = 192, frames 191 to 255 are written. 64 entries rotate, so frame 254
    // is back at the starting order and 255 repeats 191.
    for (std::int16_t f = static_cast<std::int16_t>(N - 1); f < c.PaletteSize; ++f) {
        ignoringFailure([&] { c.view.SetProgressValue(static_cast<double>(f)); });
        Rota(c.palette, c.PaletteSize, N);
        ignoringFailure(
            [&] { PutBmpPalette(c.fs, frameFileName(f), c.PaletteSize, c.header, c.palette); });
        ignoringFailure([&] { c.view.ShowImage(f); });
        ignoringFailure([&] { c.view.LoadImagePicture(f, frameFileName(f)); });
    }
}

void Rota(Palette& palette, std::int16_t PaletteSize, std::int16_t ii) {
    // ii == PaletteSize leaves no entry to rotate, and first + 1 would lie beyond the range.
    if (ii < 0 || ii >= PaletteSize || PaletteSize > static_cast<std::int16_t>(palette.size()))
        return;
    // Entry ii goes to the end and the rest of the range moves down by one.
    const auto first = palette.begin() + ii;
    std::rotate(first, first + 1, palette.begin() + PaletteSize);
}

} // namespace tavirel
