#pragma once

#include <string>

namespace tavirel {

// What the session needs of the face it runs under while it starts: to ask for the Windows 95
// disk where none is found, and to tell the user something, in the face's own language. The
// window asks with a dialog and tells with a message box; the command line asks nothing and
// tells on stderr, in English.
class SessionPort {
public:
    virtual ~SessionPort() = default;

    // A text the core composes (marked TAVIREL_TEXT, files/Wording.h) in the user's language;
    // a face that does not translate shows the Japanese text itself.
    virtual std::string translate(const char* japanese) const { return japanese; }
    // Where no Windows 95 disk was found: asks the user for one (a folder or a disk image) and
    // makes it a drive for this run. Returns that drive's letter once it holds a Windows 95, and
    // in `remembered` how a later start finds it again ("E:" for a drive that is there, "E=PATH"
    // for a folder or image made a drive); 0 when the user gave none.
    virtual char askForWindowsDisk(std::string& /*remembered*/) { return 0; }
    // A modal message with one OK button; returns when it is dismissed.
    virtual void ShowMessage(const std::string& text, const std::string& title) = 0;
    // A change runs: it may wait for another program to let go of a disk image, which shows
    // at once (the window's busy pointer), and ends with the change.
    virtual void showBusy(bool /*busy*/) {}
};

} // namespace tavirel
