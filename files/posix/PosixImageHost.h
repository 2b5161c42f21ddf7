#pragma once

#include "files/image/ImageHost.h"
#include "files/posix/PosixFileServices.h"

#include <string>

namespace tavirel {

// Image files on Linux: pread and pwrite on one descriptor, fdatasync to flush, and for the
// lock both an OFD lock (QEMU's kind) and flock (which other programs use) on the whole file.
// Images named by drives/ are the entries that are links to regular files.
class PosixImageHost final : public ImageHost {
public:
    PosixImageHost(PosixFileServices& host, std::string drivesDir);

    Kind kindOf(const std::string& path, int& error) override;
    std::string canonical(const std::string& path) override;
    std::unique_ptr<ImageFile> open(const std::string& path, bool write) override;
    DriveImage imageEntry(char letter) override;
    void mapFolder(char letter, const std::string& path) override;

private:
    PosixFileServices& host_;
    std::string drivesDir_;
};

} // namespace tavirel
