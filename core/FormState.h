#pragma once

#include <cstdint>
#include <string>

namespace tavirel {

// Where the preview stands: at rest, building the frames of a count (the build lets pending
// window events run once), or playing them.
enum class PreviewPhase { Idle, Building, Playing };

// The main window's state, without a widget in it: its handlers change it and its controls
// show it. The window's sequences (Lifecycle) and its features share it; what the program
// knows beyond the window (the installation, the assignments) is the session's. The window
// owns one; texts start empty and numbers at 0 when it is created, but for the count's range,
// which starts as the form gives it.
struct FormState {
    std::string CurrentDir;           // the directory the directory list shows, ending in "\"
    std::string SelectedFile;         // full path of the bitmap chosen in the file list, or empty
    std::int16_t LogoWidth = 0;       // width of the bitmaps being browsed
    std::int16_t SystemLogoWidth = 0; // width of the installed logo format
    std::int16_t PaletteSize = 16;    // the browsed format's palette: the count's maximum
    std::int16_t StopRequested = 0;   // 1 once Stop was pressed
    std::int16_t SavedCount = 0;      // the selected file's count when it was chosen
    std::int16_t pendingCount = 0;    // the count the scroll bar shows; the file is not told
    PreviewPhase phase = PreviewPhase::Idle;
};

} // namespace tavirel
