#pragma once

#include "core/Module1.h"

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
    bool inRootDirectory; // else in the Windows directory
};

// clang-format off
inline constexpr std::array<SlotInfo, kSlotCount> kSlots{{
    //  screen name                   logo file     in root
    {"起動時の画面",               "logo.sys",  true},
    {"しばらくお待ち下さい",       "logow.sys", false},
    {"電源を切る準備ができました", "logos.sys", false},
}};
// clang-format on

inline constexpr const char* kStartLogoBackup = "logo.bmp";

// The full path of slot i's logo file.
std::string logoTarget(const Module1& m, int slot);

// The root ("D:\") of the last drive from J: down to A: that holds logo.sys, or empty.
std::string FindLogoSys(FileServices& fs);

// Sets LogoWidth from the installed wait logo, or else the shutdown logo, when present.
void DetectLogoWidth(FileServices& fs, const Module1& m, FormState& form, MainWindowPort& window);

// Keeps a copy of logo.sys as logo.bmp the first time the program meets it.
void BackupStartLogo(FileServices& fs, const Module1& m);

struct InstallFailure {
    int slot;
    int code;
};

// Apply: RecentDirectory := CurrentDir, then every assigned bitmap is copied over its logo
// file. A slot whose copy fails keeps its old BmpFiles entry and is reported in the result;
// the other slots are still installed.
std::vector<InstallFailure> InstallLogos(FileServices& fs, Module1& m, const FormState& form,
                                         const MainWindowPort& window);

} // namespace tavirel
