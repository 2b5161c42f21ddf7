#pragma once

#include "bitmap/BmpHeader.h"
#include "core/FormState.h"

namespace tavirel {

// The whole state of the main window: the form state it shares with the core, and what only
// the window keeps of the selected file, in bitmap types the core does not know.
struct WindowState : FormState {
    BmpHeader header;           // the current header: always the selected file's
    tavirel::Palette Palette{}; // the frame builder's working colour table
    int builtCount = -1;        // the count the frames on display were built for; -1: none
    bool ended = false;         // the program has ended: no handler runs any more
};

} // namespace tavirel
