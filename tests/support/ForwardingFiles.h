#pragma once

#include "files/FileServices.h"

namespace tavirel::test {

// File services that pass every call on to real ones: a test's files derive from it and
// override only what they watch or break, so that a new operation is forwarded here once.
class ForwardingFiles : public FileServices {
public:
    explicit ForwardingFiles(FileServices& real) : real_(real) {}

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
        real_.FileCopy(source, target, mode);
    }
    void Kill(const std::string& path) override { real_.Kill(path); }
    unsigned GetAttr(const std::string& path) override { return real_.GetAttr(path); }
    void SetAttrNormal(const std::string& path) override { real_.SetAttrNormal(path); }
    std::unique_ptr<BinaryFile> OpenForRead(const std::string& path) override {
        return real_.OpenForRead(path);
    }
    std::unique_ptr<BinaryFile> OpenForWrite(const std::string& path) override {
        return real_.OpenForWrite(path);
    }
    std::vector<std::string> ReadTextLines(const std::string& path) override {
        return real_.ReadTextLines(path);
    }
    void WriteTextLines(const std::string& path, const std::vector<std::string>& lines) override {
        real_.WriteTextLines(path, lines);
    }
    void writeWholeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) override {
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
    std::string hostPath(const std::string& path) override { return real_.hostPath(path); }
    void beginChange() override { real_.beginChange(); }
    void endChange() override { real_.endChange(); }
    bool isDiskImage(char drive) override { return real_.isDiskImage(drive); }

protected:
    FileServices& real_;
};

} // namespace tavirel::test
