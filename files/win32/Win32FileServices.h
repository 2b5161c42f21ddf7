#pragma once

#include "files/FileServices.h"

#include <map>
#include <string>

namespace tavirel {

// File services on Windows, on the kernel32 calls themselves. The program holds every name as
// UTF-8 and the system gets it through the wide (W) calls, so that a folder named outside the
// ANSI code page lists, opens and takes Tavirel.ini like any other; a name that is no UTF-8 is
// refused (52). A drive without a disk fails with 71 and shows no system dialog.
class Win32FileServices final : public FileServices {
public:
    // `programDirectory`: the executable's directory as a DOS text (UTF-8). `windowsDirectory`:
    // what GetWindowsDirectoryA reports; empty for the system's own (then in UTF-8 as well).
    explicit Win32FileServices(std::string programDirectory = executableDirectory(),
                               std::string windowsDirectory = {});

    static std::string executableDirectory();

    std::string ProgramDirectory() override;
    void MakeCurrent(const std::string& dir) override;
    std::string CurrentDirectory(char drive = 0) override;
    std::vector<std::string> Dir(const std::string& pattern) override;
    void FileCopy(const std::string& source, const std::string& target,
                  CopyMode mode = CopyMode::Replace) override;
    void Kill(const std::string& path) override;
    unsigned GetAttr(const std::string& path) override;
    void SetAttrNormal(const std::string& path) override;
    std::unique_ptr<BinaryFile> OpenForRead(const std::string& path) override;
    std::unique_ptr<BinaryFile> OpenForWrite(const std::string& path) override;
    std::vector<std::string> ReadTextLines(const std::string& path) override;
    void WriteTextLines(const std::string& path, const std::vector<std::string>& lines) override;
    void writeWholeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) override;
    void CloseAll() override;
    std::size_t GetWindowsDirectoryA(std::string& buffer, std::size_t bufferChars) override;
    std::int32_t FindFirstFileA(const std::string& path) override;
    std::vector<DriveInfo> Drives() override;
    std::vector<std::string> SubDirectories(const std::string& dir) override;
    bool IsDirectory(const std::string& path) override;
    std::string FullPath(const std::string& path) override;
    // A drive of the system is the host's own: its DOS path is the host path.
    std::string hostPath(const std::string& path) override { return FullPath(path); }

private:
    // The full path of a file operation's text; only a path on a drive ("C:\...") is a file:
    // device names such as CON are refused (75).
    std::string fileName(const std::string& path);
    std::unique_ptr<BinaryFile> open(const std::string& path, bool write);
    // Replaces `target` whole with `data` or the rest of the file `source` (a HANDLE);
    // `durable` flushes the new contents to the disk before they take the target's place.
    void replace(const std::string& target, const std::string& dos, const std::string& data,
                 void* source, bool durable);

    std::string programDirectory_;
    std::string windowsDirectory_;
};

} // namespace tavirel
