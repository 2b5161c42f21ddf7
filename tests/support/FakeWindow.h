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

// A main window without widgets: it records what the core asks of it. Pictures "decode" when
// the file starts with "BM"; the width is the header's.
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
    std::int32_t MeasurePictureWidth(const std::string& path) override {
        return decode(path).biWidth;
    }
    void SetPaletteSize(std::int16_t size) override { paletteSize = size; }
    std::int16_t PaletteSize() const override { return paletteSize; }
    void SetAssignment(int slot, const std::string& path) override {
        assignments[static_cast<std::size_t>(slot)] = path;
    }
    std::string Assignment(int slot) const override {
        return assignments[static_cast<std::size_t>(slot)];
    }
    // The disk a test gives when asked for the Windows 95 disk (0: none); each ask is counted.
    char askForWindowsDisk() override {
        ++diskAsks;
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
        if (h.bfType != 0x4D42) throw FileError(ErrCode::InvalidPicture, path);
        return h;
    }
    FileServices& fs_;
    FormState& form_;
};

} // namespace tavirel::test
