#pragma once

#include "bitmap/BitmapWriter.h"
#include "core/PosixFileServices.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace tavirel::test {

namespace fs = std::filesystem;

// A world of its own in a temporary folder: a program directory with a drives/ table whose
// entries point at temporary drive roots. Nothing outside the folder is touched.
class TempSystem {
public:
    // The world is made in `parent` (the system's temporary folder by default).
    explicit TempSystem(const fs::path& parent = fs::temp_directory_path());
    ~TempSystem();
    TempSystem(const TempSystem&) = delete;
    TempSystem& operator=(const TempSystem&) = delete;

    const fs::path& root() const { return root_; }
    fs::path program() const { return root_ / "prog"; }
    // Creates drive `letter` (a folder linked from drives/) and returns its root.
    fs::path drive(char letter);
    // A drive whose link points at nothing: not ready.
    void danglingDrive(char letter);

    static fs::path writeBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes);
    static fs::path writeText(const fs::path& path, const std::string& text);
    static fs::path bitmap(const fs::path& path, const IndexedBitmap& picture);
    static std::vector<std::uint8_t> readBytes(const fs::path& path);
    static std::string readText(const fs::path& path);
    static void setReadOnly(const fs::path& path, bool readOnly = true);
    static bool setDosAttrib(const fs::path& path, unsigned bits);

    // The file services of this world, made once on first use.
    PosixFileServices& files();

private:
    fs::path root_;
    std::unique_ptr<PosixFileServices> files_;
};

// A logo of either format with a recognisable colour table (entry i = 0x00i0i1i2 pattern).
IndexedBitmap logoBitmap(std::int32_t width, std::int32_t clrImportant = 0);

} // namespace tavirel::test
