#pragma once

#include <cstdint>

namespace tavirel {

class FileServices;
class MainWindowPort;
struct FormState;
struct Module1;

// Start-up, apply, quit and closing of the program, written against the narrow window port so
// that they run the same under the real window and under a test's fake.
class Lifecycle {
public:
    Lifecycle(FileServices& fs, Module1& m, FormState& form, MainWindowPort& window)
        : fs_(fs), m_(m), form_(form), window_(window) {}

    void Form_Load();
    void cmdOK_Click();
    void cmdESC_Click();
    void Form_QueryUnload(std::int16_t& Cancel, std::int16_t UnloadMode);
    void Form_Unload(std::int16_t& Cancel);

    // The start-up's copy of the start logo where the start-up left it for later (on a disk
    // image nothing is written until the user changes something). Every change the user asks
    // for calls it first, inside its ChangeScope; once taken, or tried, it is not taken again.
    void takePendingStartLogoCopy();

private:
    void lookForInstallation(bool fromSettings);
    void showFirstDirectory();
    void loadSlotPreviews();

    FileServices& fs_;
    Module1& m_;
    FormState& form_;
    MainWindowPort& window_;
    bool startLogoCopyPending_ = false;
};

} // namespace tavirel
