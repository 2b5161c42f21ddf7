#pragma once

#include "files/FileServices.h"

#include <map>
#include <string>

namespace tavirel {

// File services on Windows, on the kernel32 calls themselves. The program holds every name as
// UTF-8 and the system gets it through the wide (W) calls, so that a folder named outside the
// ANSI code page lists, opens and takes Tavirel.ini like any other; a name that is no UTF-8 is
// refused (52). A drive without a disk fails with 71 and shows no system dialog.
class Win32FileServices final : public FileServices, public FileStore {
public:
    // `programDirectory`: the executable's directory as a DOS text (UTF-8). `windowsDirectory`:
    // what GetWindowsDirectoryA reports; empty for the system's own (then in UTF-8 as well).
    explicit Win32FileServices(std::string programDirectory = executableDirectory(),
                               std::string windowsDirectory = {});

    static std::string executableDirectory();

    // FileServices: the drives are the system's own.
    std::string ProgramDirectory() override;
    void MakeCurrent(const std::string& dir) override;
    std::string CurrentDirectory(char drive = 0) override;
    // The system applies the current directories (GetFullPathNameW).
    DosPath full(const std::string& path) override;
    FileStore& storeOf(char /*letter*/) override { return *this; }
    std::vector<DriveInfo> Drives() override;
    std::size_t GetWindowsDirectoryA(std::string& buffer, std::size_t bufferChars) override;

    // FileStore
    std::vector<std::string> dir(const DosPath& pattern) override;
    std::unique_ptr<BinaryFile> openForRead(const DosPath& path) override;
    std::unique_ptr<BinaryFile> openForWrite(const DosPath& path) override;
    std::string readAll(const DosPath& path) override;
    void writeFile(const DosPath& path, const std::string& data, CopyMode mode,
                   const std::optional<fat::DosTime>& written = std::nullopt) override;
    void copyWithin(const DosPath& source, const DosPath& target, CopyMode mode) override;
    void kill(const DosPath& path) override;
    unsigned getAttr(const DosPath& path) override;
    void setAttrNormal(const DosPath& path) override;
    bool exists(const DosPath& path) override;
    bool isDirectory(const DosPath& path) override;
    std::vector<std::string> subDirectories(const DosPath& folder) override;
    // A drive of the system is the host's own: its DOS path is the host path.
    std::string hostPathOf(const DosPath& path) override { return path.text(); }

private:
    // The full path of a text, as the system makes it.
    std::string fullText(const std::string& path);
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
