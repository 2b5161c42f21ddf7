#pragma once

#include "core/Module1.h"
#include "files/FileError.h"
#include "files/SettingsFile.h"
#include "files/Wording.h"

#include <array>
#include <optional>
#include <string>

namespace tavirel {

class FileServices;

// Splits "Key = Value" at the first "=": returns the key, blanks trimmed and upper-cased, and
// leaves the trimmed value in `text`. A text without "=" gives the empty key and stays as it is.
std::string SplitKey(std::string& text);

// Reads the settings into `m` and the slot assignments; defaults only when there is no file.
// Returns whether the values came from a settings file.
bool LoadData(FileServices& fs, Module1& m, std::array<std::string, kSlotCount>& assignments);

// Writes the six lines (and the chosen disk, where there is one). A failure leaves the old file
// whole and throws, so that a write that did not happen is never reported as done.
void SaveData(FileServices& fs, const Module1& m);

// The full DOS path of the settings file.
std::string settingsPath(FileServices& fs);

// "The settings file ... could not be written (ErrCode=n)." in the user's language.
std::string settingsFailureText(FileServices& fs, const FileError& failure,
                                const Translate& language);

} // namespace tavirel
