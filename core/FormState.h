#pragma once

#include <cstdint>
#include <string>

namespace tavirel {

// The main window's own variables that the core and the editor share. The window owns one;
// texts start empty and numbers at 0 when it is created.
struct FormState {
    std::string CurrentDir;           // the directory the directory list shows, ending in "\"
    std::string SelectedFile;         // full path of the bitmap chosen in the file list, or empty
    std::int16_t LogoWidth = 0;       // width of the bitmaps being browsed
    std::int16_t SystemLogoWidth = 0; // width of the installed logo format
    std::int16_t StopRequested = 0;   // 1 once Stop was pressed
    std::int16_t SavedCount = 0;      // the selected file's count when it was chosen
};

} // namespace tavirel
