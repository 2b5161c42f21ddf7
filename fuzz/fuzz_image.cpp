// Arbitrary bytes as a disk image: the probe either finds a FAT volume inside the file or
// refuses; the engine reads what it finds (folders, heads, whole files) and makes one change,
// and every failure is a FileError. A change that went through leaves a volume that still
// parses and holds what was written, and nothing outside the volume's window is touched.
#include "files/FileError.h"
#include "files/fat/FatVolume.h"
#include "files/image/ImageProbe.h"
#include "fuzz/FuzzWorld.h"

#include <cstring>

using namespace tavirel;
using namespace tavirel::fuzz;

namespace {

class MemoryStorage final : public fat::Storage {
public:
    explicit MemoryStorage(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
    std::uint64_t size() const override { return bytes_.size(); }
    void read(std::uint64_t offset, void* out, std::size_t n) override {
        check(offset, n);
        if (n) std::memcpy(out, bytes_.data() + offset, n);
    }
    void write(std::uint64_t offset, const void* data, std::size_t n) override {
        check(offset, n);
        if (n) std::memcpy(bytes_.data() + offset, data, n);
    }
    void flush() override {}
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }

private:
    void check(std::uint64_t offset, std::size_t n) const {
        if (offset > bytes_.size() || n > bytes_.size() - offset)
            throw FileError(ErrCode::DeviceIO, "memory");
    }
    std::vector<std::uint8_t> bytes_;
};

DosPath path(std::vector<std::string> components) {
    return {'C', std::move(components)};
}

// Reads what a listing and a selection would: every entry of the root and of its folders.
void readAll(fat::FatVolume& volume) {
    volume.label();
    const fat::Directory* root = volume.folder({});
    require(root != nullptr, "a volume has a root");
    const std::vector<fat::DirEntry> entries = root->entries;
    for (const fat::DirEntry& e : entries) {
        if (e.isDirectory()) {
            try {
                volume.folder({e.name});
            } catch (const FileError&) {
            }
            continue;
        }
        try {
            volume.head(e, 1078);
            const std::string bytes = volume.read(path({e.name}), e, 0, 1 << 16);
            require(bytes.size() <= e.size, "no more than the file holds");
        } catch (const FileError&) {
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    MemoryStorage file(std::vector<std::uint8_t>(data, data + size));
    ImageVolume where;
    try {
        where = probeImage(file, "fuzz.img");
    } catch (const FileError& e) {
        require(e.code() > 0, "a failure has a code");
        return 0;
    }
    require(where.offset <= size && where.length <= size - where.offset,
            "the window lies inside the file");
    const std::vector<std::uint8_t> before = file.bytes();
    fat::Window window(file, where.offset, where.length, "fuzz.img");
    const std::string written = "a logo that went in whole";
    bool changed = false;
    try {
        fat::FatVolume volume(window, "fuzz.img");
        require(volume.geometry().clusterCount >= 1, "a volume has a cluster");
        readAll(volume);
        volume.replace(path({"LOGO.SYS"}), written, fat::FatAttr::Archive, fat::DosTime{});
        changed = true;
    } catch (const FileError& e) {
        require(e.code() > 0, "a failure has a code");
    }
    // Not a byte outside the volume's window changes.
    const auto& after = file.bytes();
    require(std::equal(before.begin(), before.begin() + static_cast<std::ptrdiff_t>(where.offset),
                       after.begin()),
            "nothing before the volume is written");
    const auto end = static_cast<std::ptrdiff_t>(where.offset + where.length);
    require(std::equal(before.begin() + end, before.end(), after.begin() + end),
            "nothing after the volume is written");
    if (!changed) return 0;
    // The volume as written parses again and holds the new file whole.
    fat::Window again(file, where.offset, where.length, "fuzz.img");
    fat::FatVolume reread(again, "fuzz.img");
    const fat::DirEntry* logo = reread.find(path({"LOGO.SYS"}));
    require(logo != nullptr, "the written file is there");
    require(reread.read(path({"LOGO.SYS"}), *logo, 0, 4096) == written,
            "and holds what was written");
    return 0;
}
