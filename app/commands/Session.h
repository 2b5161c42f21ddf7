#pragma once

#include "app/commands/HeadlessWindow.h"
#include "core/FormState.h"
#include "core/Module1.h"

namespace tavirel {

class FileServices;

// The program's state after the window's start-up, without a window: the program directory
// is the current directory (so Tavirel.ini is the window's own), the settings are read, the
// drive with logo.sys and the installed format are found. Nothing is written.
struct Session {
    explicit Session(FileServices& files);

    FileServices& fs;
    Module1 m;
    FormState form;
    HeadlessWindow window;
};

} // namespace tavirel
