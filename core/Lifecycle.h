#pragma once

#include "core/Session.h"

#include <cstdint>

namespace tavirel {

class MainWindowPort;
struct FormState;

// The window's start-up, apply, restore, quit and closing, over the session and the narrow
// window port, so that they run the same under the real window and under a test's fake. The
// command line opens the same session and runs the same use cases; only the wording differs.
class Lifecycle {
public:
    Lifecycle(Session& session, FormState& form, MainWindowPort& window)
        : session_(session), form_(form), window_(window) {}

    void Form_Load();
    void cmdOK_Click();
    void cmdESC_Click();
    void Form_QueryUnload(std::int16_t& Cancel, std::int16_t UnloadMode);
    void Form_Unload(std::int16_t& Cancel);

    // 「元に戻す」 (or 「Windows の標準に戻す」) of slot i: the session's restore, then what the
    // window shows of it: the slot's assignment cleared, its preview the copy, or the failure
    // in apply's words.
    struct RestoreResult {
        bool restored = false;
        std::optional<FileError> settingsNotSaved; // the logo went back, but Tavirel.ini did not
    };
    RestoreResult restoreScreen(int slot, RestoreKind kind);

    // Another Windows 95 disk, chosen by the user: the question again, then the start-up's
    // steps for the disk chosen (its format, the browser on it, its start logo's copy). False
    // where the user gave none.
    bool chooseWindowsDisk();

private:
    void showFormat();
    void showFirstDirectory();
    void loadSlotPreviews();
    void warnIfLogoSwitchedOff();

    Session& session_;
    FormState& form_;
    MainWindowPort& window_;
};

} // namespace tavirel
