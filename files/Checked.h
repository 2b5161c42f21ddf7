#pragma once

#include "files/FileError.h"

#include <cmath>
#include <concepts>
#include <cstdint>
#include <utility>

namespace tavirel {

// Counts, indices and widths are 16-bit with overflow checking: a value that does not fit
// is a failure with code 6, never a silently wrapped number.
template <std::integral T> std::int16_t toInt16(T value) {
    if (!std::in_range<std::int16_t>(value)) throw FileError(ErrCode::Overflow);
    return static_cast<std::int16_t>(value);
}

// Single-precision results become 16-bit integers rounded to nearest, halves to even.
inline std::int16_t roundToInt16(float value) {
    const float rounded = std::nearbyint(value);
    if (!(rounded >= -32768.0f && rounded <= 32767.0f)) throw FileError(ErrCode::Overflow);
    return static_cast<std::int16_t>(rounded);
}

// Where a sequence goes on past a failing step (the frame build after its copies, the
// closing's deletes, the browser's handlers), each remaining step runs through this: a step
// that fails is skipped and the next one runs.
template <typename Step> void ignoringFailure(Step&& step) {
    try {
        std::forward<Step>(step)();
    } catch (const FileError&) {
    }
}

} // namespace tavirel
