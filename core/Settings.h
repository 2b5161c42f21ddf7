#pragma once

#include <string>

namespace tavirel {

class FileServices;
class MainWindowPort;
struct Module1;

// The settings file lies beside the program, which is the current directory after start-up.
inline constexpr const char* kSettingsFile = "Tavirel.ini";

// Splits "Key = Value" at the first "=": returns the key, blanks trimmed and upper-cased, and
// leaves the trimmed value in `text`. A text without "=" gives the empty key and stays as it is.
std::string SplitKey(std::string& text);

// Reads the settings into `m` and the slot assignments; defaults only when there is no file.
void LoadData(FileServices& fs, Module1& m, MainWindowPort& window);

// Writes the six lines; silent on failure, and the old file stays whole when it fails.
void SaveData(FileServices& fs, const Module1& m);

} // namespace tavirel
