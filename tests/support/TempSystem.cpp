#include "tests/support/TempSystem.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <sys/xattr.h>

namespace tavirel::test {

TempSystem::TempSystem(const fs::path& parent) {
    std::string pattern = (parent / "tavirel-test-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    root_ = pattern;
    fs::create_directories(program() / "drives");
}

TempSystem::~TempSystem() {
    std::error_code ec;
    // Read-only files and folders must not keep the world from being removed.
    for (auto it = fs::recursive_directory_iterator(root_, ec);
         it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_symlink(ec))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
    fs::remove_all(root_, ec);
}

fs::path TempSystem::drive(char letter) {
    const fs::path target = root_ / (std::string("drive_") + letter);
    fs::create_directories(target);
    const fs::path link =
        program() / "drives" / std::string(1, static_cast<char>(std::tolower(letter)));
    if (!fs::exists(fs::symlink_status(link))) fs::create_directory_symlink(target, link);
    return target;
}

void TempSystem::danglingDrive(char letter) {
    const fs::path link =
        program() / "drives" / std::string(1, static_cast<char>(std::tolower(letter)));
    fs::create_directory_symlink(root_ / "nowhere", link);
}

fs::path TempSystem::writeBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path.string());
    return path;
}

fs::path TempSystem::writeText(const fs::path& path, const std::string& text) {
    return writeBytes(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}

fs::path TempSystem::bitmap(const fs::path& path, const IndexedBitmap& picture) {
    return writeBytes(path, encodeBitmap(picture));
}

std::vector<std::uint8_t> TempSystem::readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string TempSystem::readText(const fs::path& path) {
    const auto bytes = readBytes(path);
    return {bytes.begin(), bytes.end()};
}

void TempSystem::setReadOnly(const fs::path& path, bool readOnly) {
    const auto write = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    fs::permissions(path, write, readOnly ? fs::perm_options::remove : fs::perm_options::add);
}

bool TempSystem::setDosAttrib(const fs::path& path, unsigned bits) {
    char value[16];
    const int n = std::snprintf(value, sizeof value, "0x%x", bits);
    return ::setxattr(path.c_str(), "user.DOSATTRIB", value, static_cast<std::size_t>(n), 0) == 0;
}

PosixFileServices& TempSystem::files() {
    if (!files_) files_ = std::make_unique<PosixFileServices>(program().string());
    return *files_;
}

IndexedBitmap logoBitmap(std::int32_t width, std::int32_t clrImportant) {
    IndexedBitmap picture;
    picture.width = width;
    picture.bitCount = width == 640 ? 4 : 8;
    picture.clrImportant = clrImportant;
    const int entries = 1 << picture.bitCount;
    for (int i = 0; i < entries; ++i)
        picture.colours.push_back(
            static_cast<std::uint32_t>((i << 16) | ((255 - i) << 8) | (i * 7 % 256)));
    picture.pixel = [entries](int x, int y) {
        return static_cast<std::uint8_t>((x / 8 + y / 8) % entries);
    };
    return picture;
}

} // namespace tavirel::test
