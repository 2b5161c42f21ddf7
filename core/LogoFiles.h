#pragma once

#include "core/Module1.h"
#include "files/FileError.h"
#include "files/Wording.h"

#include <array>
#include <string>
#include <vector>

namespace tavirel {

class FileServices;
class MainWindowPort;
struct FormState;

// The three screens whose logo files the program replaces, by slot.
struct SlotInfo {
    const char* screenName; // the caption of the slot's label
    const char* logoFile;
    bool inRootDirectory;   // else in the Windows directory
    const char* backupFile; // the copy of the logo that was there before, beside it
};

// clang-format off
inline constexpr std::array<SlotInfo, kSlotCount> kSlots{{
    //  screen name (shown to the user)                   logo file     in root  backup
    {TAVIREL_TEXT("core", "起動時の画面"),               "logo.sys",  true,    "logo.bmp"},
    {TAVIREL_TEXT("core", "しばらくお待ち下さい"),       "logow.sys", false,   "logow.bmp"},
    {TAVIREL_TEXT("core", "電源を切る準備ができました"), "logos.sys", false,   "logos.bmp"},
}};
// clang-format on

// The full path of slot i's logo file.
std::string logoTarget(const Module1& m, int slot);
// The full path of the copy kept of slot i's logo file.
std::string logoBackup(const Module1& m, int slot);

// The root ("D:\") of the last drive from J: down to A: that holds logo.sys, or empty.
std::string FindLogoSys(FileServices& fs);

// Sets LogoWidth from the installed wait logo, or else the shutdown logo, when present.
void detectLogoWidth(FileServices& fs, const Module1& m, FormState& form, MainWindowPort& window);

// The start-up's copy of the start logo: a present logo.sys is copied to logo.bmp, unless its
// original is known already (a copy, or a note that there was none).
void backupStartLogo(FileServices& fs, const Module1& m);

struct InstallFailure {
    int slot;
    int code;
    FileError error = FileError(0); // with the cause it was built with, where it has one
};

// Apply: RecentDirectory := CurrentDir, then every assigned bitmap is copied over its logo
// file. Before a logo file is first replaced, its original is kept (keepOriginal: a copy
// beside it, logo.bmp, logow.bmp, logos.bmp, or a note that there was none), never replaced
// later. A slot whose copy fails keeps its old BmpFiles entry and is reported in the result;
// the other slots are still installed.
std::vector<InstallFailure> InstallLogos(FileServices& fs, Module1& m, const FormState& form,
                                         const MainWindowPort& window);

// The message of a failed apply (or restore), one line a screen.
std::string installFailureText(const std::vector<InstallFailure>& failures,
                               const MainWindowPort& window);
inline constexpr const char* kApplyTitle = TAVIREL_TEXT("core", "LOGO変更");

} // namespace tavirel
