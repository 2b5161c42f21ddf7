#pragma once

namespace tavirel {

// The settings file lies beside the program, which is the current directory after start-up.
// It is the one file the user may link to anywhere: the file services open it wherever its
// link beside the program leads.
inline constexpr const char* kSettingsFile = "Tavirel.ini";

} // namespace tavirel
