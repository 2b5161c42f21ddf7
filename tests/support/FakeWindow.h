#pragma once

#include "bitmap/BmpFile.h"
#include "core/FormState.h"
#include "core/Lifecycle.h"
#include "core/MainWindowPort.h"
#include "files/DosPath.h"
#include "files/FileError.h"
#include "files/FileServices.h"

#include <array>
#include <string>
#include <vector>

namespace tavirel::test {

// A main window without widgets: it records what the window's sequences ask of it. Pictures
// "decode" when the file starts with "BM".
class FakeWindow : public MainWindowPort {
public:
    FakeWindow(FileServices& fs, FormState& form) : fs_(fs), form_(form) {}

    void SetDrivePath(const std::string& path) override { drivePath = path; }
    void SetDirPath(const std::string& path) override {
        dirPath = path;
        form_.CurrentDir = withBackslash(path);
    }
    void LoadSlotPreview(int slot, const std::string& path) override {
        decode(path);
        previews[static_cast<std::size_t>(slot)] = path;
    }
    // What each slot's label shows.
    void SetAssignment(int slot, const std::string& path) override {
        assignments[static_cast<std::size_t>(slot)] = path;
    }
    void SetPaletteSize(std::int16_t size) override { paletteSize = size; }
    std::int16_t PaletteSize() const override { return paletteSize; }
    // The disk a test gives when asked for the Windows 95 disk (0: none); each ask is counted.
    char askForWindowsDisk(std::string& remembered) override {
        ++diskAsks;
        if (diskAnswer) remembered = std::string{diskAnswer, ':'};
        return diskAnswer;
    }
    void ShowMessage(const std::string& text, const std::string& title) override {
        messages.push_back(title + "|" + text);
    }
    void CloseWindow() override {
        closed = true;
        if (lifecycle) {
            std::int16_t cancel = 0;
            lifecycle->Form_QueryUnload(cancel, 0);
            lifecycle->Form_Unload(cancel);
        }
    }
    void EndProgram() override { ended = true; }

    Lifecycle* lifecycle = nullptr;
    std::string drivePath, dirPath;
    std::array<std::string, 3> previews{}, assignments{};
    std::int16_t paletteSize = 16;
    std::vector<std::string> messages;
    bool closed = false, ended = false;
    int diskAsks = 0;
    char diskAnswer = 0;

private:
    BmpHeader decode(const std::string& path) {
        BmpHeader h;
        GetBmpInfo(fs_, path, h);
        // The two bytes "BM" are 0x42 and 0x4D in the file, which read as a little-endian 16-bit
        // number give 0x4D42.
        if (h.bfType != 0x4D42) throw FileError(ErrCode::InvalidPicture, path);
        return h;
    }
    FileServices& fs_;
    FormState& form_;
};

// What a test's window decodes a picture to: the width its header gives, when it starts with
// "BM".
inline PictureWidth headerWidth(FileServices& fs) {
    return [&fs](const std::string& path) {
        BmpHeader h;
        GetBmpInfo(fs, path, h);
        if (h.bfType != 0x4D42) throw FileError(ErrCode::InvalidPicture, path);
        return h.biWidth;
    };
}

// A session, the window's state and a fake window over them, with the window's sequences.
struct WindowWorld {
    explicit WindowWorld(FileServices& fs) : session(fs, headerWidth(fs)), window(fs, form) {
        window.lifecycle = &life;
    }
    Session session;
    FormState form;
    FakeWindow window;
    Lifecycle life{session, form, window};
};

} // namespace tavirel::test
