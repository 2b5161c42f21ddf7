#pragma once

#include "files/FileServices.h"
#include "files/posix/PosixFileServices.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

namespace tavirel::fuzz {

namespace fs = std::filesystem;

// One temporary world for the whole fuzzing run: a program directory whose drive C: is a
// temporary folder. It is removed when the process ends normally.
class FuzzWorld {
public:
    FuzzWorld() {
        std::string pattern = (fs::temp_directory_path() / "tavirel-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp");
        root = pattern;
        fs::create_directories(root / "prog" / "drives");
        fs::create_directories(root / "c" / "WINDOWS");
        fs::create_directory_symlink(root / "c", root / "prog" / "drives" / "c");
        files = std::make_unique<PosixFileServices>((root / "prog").string());
        files->MakeCurrent(files->ProgramDirectory());
    }
    ~FuzzWorld() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    void write(const fs::path& path, const std::uint8_t* data, std::size_t size) const {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }

    fs::path root;
    std::unique_ptr<PosixFileServices> files;
};

// A broken invariant is a crash, which libFuzzer reports with the input.
inline void require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

} // namespace tavirel::fuzz
