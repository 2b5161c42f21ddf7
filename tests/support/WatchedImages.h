#pragma once

#include "files/image/ImageHost.h"

#include <functional>
#include <memory>
#include <string>

namespace tavirel::test {

// An image host that passes everything on to a real one and watches the image files it opens:
// how often one was opened, and every write to them, numbered from 0 in the order they come,
// each announced before it happens (a test stops the program there, as a power cut would).
class WatchedImages final : public ImageHost {
public:
    explicit WatchedImages(ImageHost& real) : real_(real) {}

    int opens = 0;
    int writes = 0;
    int flushes = 0;
    // Runs before write number `index` reaches the file.
    std::function<void(int index)> beforeWrite;

    Kind kindOf(const std::string& path, int& error) override { return real_.kindOf(path, error); }
    std::string canonical(const std::string& path) override { return real_.canonical(path); }
    std::unique_ptr<ImageFile> open(const std::string& path, bool write) override;
    DriveImage imageEntry(char letter) override { return real_.imageEntry(letter); }
    void mapFolder(char letter, const std::string& path) override { real_.mapFolder(letter, path); }
    bool mapsFolders() const override { return real_.mapsFolders(); }

private:
    ImageHost& real_;
};

} // namespace tavirel::test
