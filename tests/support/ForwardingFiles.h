#pragma once

#include "files/FileServices.h"

namespace tavirel::test {

// File services that pass every call on to real ones: a test's files derive from it and
// override only what they watch or break, at the drive level (FileServices) or at the store's
// primitives (FileStore), so that a new operation is forwarded here once.
class ForwardingFiles : public FileServices, public FileStore {
public:
    // The reference is kept, not owned, so the real services must outlive this object.
    explicit ForwardingFiles(FileServices& real) : real_(real) {}

    // FileServices
    std::string ProgramDirectory() override { return real_.ProgramDirectory(); }
    void MakeCurrent(const std::string& dir) override { real_.MakeCurrent(dir); }
    std::string CurrentDirectory(char drive = 0) override { return real_.CurrentDirectory(drive); }
    DosPath full(const std::string& path) override { return real_.full(path); }
    FileStore& storeOf(char /*letter*/) override { return *this; }
    std::vector<DriveInfo> Drives() override { return real_.Drives(); }
    std::size_t GetWindowsDirectoryA(std::string& buffer, std::size_t bufferChars) override {
        return real_.GetWindowsDirectoryA(buffer, bufferChars);
    }
    void CloseAll() override { real_.CloseAll(); }
    void beginChange() override { real_.beginChange(); }
    void endChange() override { real_.endChange(); }
    bool isDiskImage(char drive) override { return real_.isDiskImage(drive); }

    // FileStore: each the real store's of the path's drive.
    std::vector<std::string> dir(const DosPath& pattern) override {
        return of(pattern).dir(pattern);
    }
    std::vector<FileHead> heads(const DosPath& folder, const std::string& pattern,
                                std::size_t headBytes, const std::string& skipPrefix,
                                const HeadFilter& wanted) override {
        return of(folder).heads(folder, pattern, headBytes, skipPrefix, wanted);
    }
    std::unique_ptr<BinaryFile> openForRead(const DosPath& path) override {
        return of(path).openForRead(path);
    }
    std::unique_ptr<BinaryFile> openForWrite(const DosPath& path) override {
        return of(path).openForWrite(path);
    }
    std::string readAll(const DosPath& path) override { return of(path).readAll(path); }
    void writeFile(const DosPath& path, const std::string& data, CopyMode mode,
                   const std::optional<fat::DosTime>& written = std::nullopt) override {
        of(path).writeFile(path, data, mode, written);
    }
    std::optional<fat::DosTime> writeTime(const DosPath& path) override {
        return of(path).writeTime(path);
    }
    // A copy is the real services' own, across their stores as it may be.
    void copyWithin(const DosPath& source, const DosPath& target, CopyMode mode) override {
        real_.FileCopy(source.text(), target.text(), mode);
    }
    void kill(const DosPath& path) override { of(path).kill(path); }
    unsigned getAttr(const DosPath& path) override { return of(path).getAttr(path); }
    void setAttrNormal(const DosPath& path) override { of(path).setAttrNormal(path); }
    bool exists(const DosPath& path) override { return of(path).exists(path); }
    bool isDirectory(const DosPath& path) override { return of(path).isDirectory(path); }
    std::vector<std::string> subDirectories(const DosPath& folder) override {
        return of(folder).subDirectories(folder);
    }
    std::string hostPathOf(const DosPath& path) override { return of(path).hostPathOf(path); }

protected:
    FileStore& of(const DosPath& path) { return real_.storeOf(path.drive); }
    FileServices& real_;
};

} // namespace tavirel::test
