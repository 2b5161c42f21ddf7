#pragma once

#include "core/MainWindowPort.h"
#include "core/Module1.h"

#include <QTranslator>
#include <array>
#include <string>

namespace tavirel {

class FileServices;

// The main window as the start-up and apply sequences see it, for the command line: nothing
// is shown, a message goes to stderr in English, the width of a picture is read from its
// header, and the slot assignments are kept in memory.
class HeadlessWindow final : public MainWindowPort {
public:
    explicit HeadlessWindow(FileServices& fs);

    void SetDrivePath(const std::string&) override {}
    void SetDirPath(const std::string&) override {}
    void LoadSlotPreview(int, const std::string&) override {}
    std::int32_t MeasurePictureWidth(const std::string& path) override;
    void SetPaletteSize(std::int16_t size) override { paletteSize_ = size; }
    std::int16_t PaletteSize() const override { return paletteSize_; }
    void SetAssignment(int slot, const std::string& path) override;
    std::string Assignment(int slot) const override;
    std::string translate(const char* japanese) const override;
    void ShowMessage(const std::string& text, const std::string& title) override;
    void CloseWindow() override {}
    void EndProgram() override {}

private:
    FileServices& fs_;
    std::int16_t paletteSize_ = 16;
    std::array<std::string, kSlotCount> assignments_;
    QTranslator english_;
};

} // namespace tavirel
