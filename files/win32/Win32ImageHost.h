#pragma once

#include "files/image/ImageHost.h"
#include "files/win32/Win32FileServices.h"

namespace tavirel {

// Image files on Windows: ReadFile and WriteFile at offsets on one handle, FlushFileBuffers to
// flush, LockFileEx on the whole file for the lock. Paths are UTF-8 and go to the wide calls.
// Windows has no drives/ table: an image drive is one given with mapDrive.
class Win32ImageHost final : public ImageHost {
public:
    explicit Win32ImageHost(Win32FileServices& host) : host_(host) {}

    Kind kindOf(const std::string& path, int& error) override;
    std::string canonical(const std::string& path) override;
    std::unique_ptr<ImageFile> open(const std::string& path, bool write) override;
    DriveImage imageEntry(char) override { return {}; }
    void mapFolder(char letter, const std::string& path) override;
    bool mapsFolders() const override { return false; }

private:
    Win32FileServices& host_;
};

} // namespace tavirel
