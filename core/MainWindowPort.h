#pragma once

#include <cstdint>
#include <string>

namespace tavirel {

// What the window's start-up, apply and closing sequences (Lifecycle) need of the main window:
// what only a window can do, to show, to ask and to close. The program's state is the
// session's, never the window's. The real window implements it with its controls; tests use a
// recording fake.
class MainWindowPort {
public:
    virtual ~MainWindowPort() = default;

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
    // A text the core composes (marked TAVIREL_TEXT, files/Wording.h) in the user's language;
    // a window that does not translate shows the Japanese text itself.
    virtual std::string translate(const char* japanese) const { return japanese; }
    // Where no Windows 95 disk was found: asks the user for one (a folder or a disk image) and
    // makes it a drive for this run. Returns that drive's letter once it holds a Windows 95,
    // or 0 when the user gave none. A window that cannot ask gives none.
    virtual char askForWindowsDisk() { return 0; }
    // A modal message with one OK button; returns when it is dismissed.
    virtual void ShowMessage(const std::string& text, const std::string& title) = 0;
    // Closes the main window: the closing sequence runs, then the program ends.
    virtual void CloseWindow() = 0;
    // The program ends at once; every running loop returns without another pass.
    virtual void EndProgram() = 0;
};

} // namespace tavirel
