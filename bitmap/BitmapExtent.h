#pragma once

#include "bitmap/BmpHeader.h"

#include <cstdint>
#include <optional>

namespace tavirel {

// The length a bitmap file must have for all of its pixels to be read, from its first 54
// bytes: the pixel data starts at bfOffBits, or after the headers and the colour table where
// that lies further, and runs for every row (uncompressed) or for biSizeImage bytes (run-length
// coded). A shorter file is cut off: a decoder would leave the missing rows as whatever memory
// held. Nothing for a file this does not describe (no "BM", a header or compression it does
// not know, a run-length picture without biSizeImage): the decoder decides those.
std::optional<std::uint64_t> bitmapLengthNeeded(const BmpHeader::Bytes& head);

} // namespace tavirel
