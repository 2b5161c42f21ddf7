#pragma once

#include "core/SessionPort.h"

#include <cstdint>
#include <string>

namespace tavirel {

// What the window's start-up, apply and closing sequences (Lifecycle) need of the main window
// beyond what the session asks of its face: what only a window can do, to show and to close.
// The program's state is the session's, never the window's. The real window implements it
// with its controls; tests use a recording fake.
class MainWindowPort : public SessionPort {
public:
    // Points the drive list at the drive of `path`; its change handling runs at once.
    virtual void SetDrivePath(const std::string& path) = 0;
    // Points the directory list at `path`; its change handling sets CurrentDir and lists files.
    virtual void SetDirPath(const std::string& path) = 0;
    // Shows a bitmap in the preview of slot i; fails with a code when it cannot be decoded.
    virtual void LoadSlotPreview(int slot, const std::string& path) = 0;
    // Shows slot i's assignment (its hidden label's caption).
    virtual void SetAssignment(int slot, const std::string& path) = 0;
    // The maximum of the count scroll bar, which is the palette size.
    virtual void SetPaletteSize(std::int16_t size) = 0;
    virtual std::int16_t PaletteSize() const = 0;
    // Closes the main window: the closing sequence runs, then the program ends.
    virtual void CloseWindow() = 0;
    // The program ends at once; every running loop returns without another pass.
    virtual void EndProgram() = 0;
};

} // namespace tavirel
