#pragma once

#include "core/Module1.h"
#include "core/Screens.h"
#include "files/FileError.h"
#include "files/Wording.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tavirel {

class FileServices;

// The width of a picture as decoding it gives it; a face that can decode pictures gives one.
using PictureWidth = std::function<std::int32_t(const std::string& path)>;

// The root ("D:\") of the last drive from J: down to A: that holds logo.sys, or empty.
std::string FindLogoSys(FileServices& fs);

// The width of the installed wait logo, or else of the shutdown logo, when one is present:
// the header tells it for a whole logo of either format, `decodedWidth` for anything else.
// Nothing without either logo; a logo that cannot be decoded fails.
std::optional<std::int16_t> installedLogoWidth(FileServices& fs, const Module1& m,
                                               const PictureWidth& decodedWidth);

// The start-up's copy of the start logo: a present logo.sys is copied to logo.bmp, unless its
// original is known already (a copy, or a note that there was none).
void backupStartLogo(FileServices& fs, const Module1& m);

struct InstallFailure {
    int slot;
    int code;
    FileError error = FileError(0); // with the cause it was built with, where it has one
    std::string file;               // the file it concerns: the bitmap, or the logo file
};

// Apply: RecentDirectory := the folder the browser shows, then every assigned bitmap is copied
// over its logo file. Before a logo file is first replaced, its original is kept (keepOriginal:
// a copy beside it, logo.bmp, logow.bmp, logos.bmp, or a note that there was none), never
// replaced later. A slot whose copy fails keeps its old BmpFiles entry and is reported in the
// result; the other slots are still installed.
std::vector<InstallFailure> InstallLogos(FileServices& fs, Module1& m,
                                         const std::string& currentDir,
                                         const std::array<std::string, kSlotCount>& assignments);

// The message of a failed apply (or restore), one line a screen with the file concerned.
std::string installFailureText(const std::vector<InstallFailure>& failures,
                               const Translate& language);
inline constexpr const char* kApplyTitle = TAVIREL_TEXT("core", "LOGO変更");

} // namespace tavirel
