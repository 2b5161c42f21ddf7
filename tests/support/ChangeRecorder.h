#pragma once

#include "core/FileServices.h"

#include <string>
#include <vector>

namespace tavirel::test {

// File services that pass every call on to real ones and note each write (its full path) and
// whether a change the user asked for (beginChange .. endChange) was open around it.
class ChangeRecorder final : public FileServices {
public:
    explicit ChangeRecorder(FileServices& real) : real_(real) {}

    struct Write {
        std::string path;
        bool inChange;
    };
    std::vector<Write> writes;
    int depth = 0;   // changes open now
    int changes = 0; // outermost changes begun

    std::string ProgramDirectory() override { return real_.ProgramDirectory(); }
    void MakeCurrent(const std::string& dir) override { real_.MakeCurrent(dir); }
    std::string CurrentDirectory(char drive = 0) override { return real_.CurrentDirectory(drive); }
    std::vector<std::string> Dir(const std::string& pattern) override { return real_.Dir(pattern); }
    std::vector<FileHead> listHeads(const std::string& dir, const std::string& pattern,
                                    std::size_t headBytes, const std::string& skipPrefix,
                                    const HeadFilter& wanted = {}) override {
        return real_.listHeads(dir, pattern, headBytes, skipPrefix, wanted);
    }
    void FileCopy(const std::string& source, const std::string& target,
                  CopyMode mode = CopyMode::Replace) override {
        note(target);
        real_.FileCopy(source, target, mode);
    }
    void Kill(const std::string& path) override {
        note(path);
        real_.Kill(path);
    }
    unsigned GetAttr(const std::string& path) override { return real_.GetAttr(path); }
    void SetAttrNormal(const std::string& path) override {
        note(path);
        real_.SetAttrNormal(path);
    }
    std::unique_ptr<BinaryFile> OpenForRead(const std::string& path) override {
        return real_.OpenForRead(path);
    }
    std::unique_ptr<BinaryFile> OpenForWrite(const std::string& path) override {
        note(path);
        return real_.OpenForWrite(path);
    }
    std::vector<std::string> ReadTextLines(const std::string& path) override {
        return real_.ReadTextLines(path);
    }
    void WriteTextLines(const std::string& path, const std::vector<std::string>& lines) override {
        note(path);
        real_.WriteTextLines(path, lines);
    }
    void writeWholeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) override {
        note(path);
        real_.writeWholeFile(path, bytes);
    }
    void CloseAll() override { real_.CloseAll(); }
    std::size_t GetWindowsDirectoryA(std::string& buffer, std::size_t bufferChars) override {
        return real_.GetWindowsDirectoryA(buffer, bufferChars);
    }
    std::int32_t FindFirstFileA(const std::string& path) override {
        return real_.FindFirstFileA(path);
    }
    std::vector<DriveInfo> Drives() override { return real_.Drives(); }
    std::vector<std::string> SubDirectories(const std::string& dir) override {
        return real_.SubDirectories(dir);
    }
    bool IsDirectory(const std::string& path) override { return real_.IsDirectory(path); }
    std::string FullPath(const std::string& path) override { return real_.FullPath(path); }
    void beginChange() override {
        if (depth++ == 0) ++changes;
        real_.beginChange();
    }
    void endChange() override {
        --depth;
        real_.endChange();
    }
    bool isDiskImage(char drive) override { return real_.isDiskImage(drive); }

private:
    void note(const std::string& path) { writes.push_back({real_.FullPath(path), depth > 0}); }

    FileServices& real_;
};

} // namespace tavirel::test
