#pragma once

#include <string>
#include <string_view>

namespace tavirel {

// The preview's frame files: "_Dmy<f>.bmp" in the current directory, f from 0 to 255. The file
// list never offers them, and closing the program deletes them.
inline constexpr std::string_view kFramePrefix = "_Dmy";
inline constexpr int kFrameFileCount = 256;

inline std::string frameFileName(int f) {
    return std::string(kFramePrefix) + std::to_string(f) + ".bmp";
}

// Frame names are told apart exactly, case and all: "_dmy3.bmp" is the user's own file.
inline bool isFrameFileName(std::string_view name) {
    return name.substr(0, kFramePrefix.size()) == kFramePrefix;
}

} // namespace tavirel
