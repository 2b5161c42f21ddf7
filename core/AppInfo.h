#pragma once

namespace tavirel {

// The program's title: the main window's caption and the title of every message box that
// names none of its own.
inline constexpr const char* kAppTitle = "Tavirel";
inline constexpr const char* kAppVersion = "2.51";

} // namespace tavirel
