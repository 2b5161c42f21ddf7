#pragma once

#include "core/Module1.h"
#include "files/Wording.h"

#include <array>
#include <string>

namespace tavirel {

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

} // namespace tavirel
