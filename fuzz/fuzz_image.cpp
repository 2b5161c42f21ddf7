// Arbitrary bytes as a disk image, and as what mtools prints about a folder: the probe either
// finds a FAT volume that lies inside the file or refuses with a code; the listing parsers
// take any text and give only entries with the program's attribute bits.
#include "core/FileError.h"
#include "core/image/ImageProbe.h"
#include "core/image/MtoolsListing.h"
#include "fuzz/FuzzWorld.h"

using namespace tavirel;
using namespace tavirel::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static FuzzWorld world;
    const fs::path image = world.root / "disk.img";
    world.write(image, data, size);
    try {
        const ImageVolume v = probeImage(image.string());
        require(v.offset < size, "the volume starts inside the image");
        require(v.bytesPerSector >= 512 && v.bytesPerSector <= 4096, "a sector size FAT allows");
        require(v.sectorsPerCluster >= 1, "a cluster has sectors");
        require(v.dataOffset >= v.offset, "the data area follows the boot sector");
    } catch (const FileError& e) {
        require(e.code() > 0, "a failure has a code");
    }

    // The first NUL splits the input into mattrib's and mdir's output; mshowfat's is the rest.
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto split = text.find('\0');
    const std::string mattrib = text.substr(0, split);
    const std::string rest = split == std::string::npos ? "" : text.substr(split + 1);
    std::vector<ImageEntry> entries = parseFolder(mattrib, rest);
    addChains(entries, rest);
    constexpr unsigned kBits =
        Attr::ReadOnly | Attr::Hidden | Attr::System | Attr::Directory | Attr::Archive;
    for (const ImageEntry& e : entries) {
        require((e.attributes & ~kBits) == 0, "only the program's attribute bits");
        require(!e.name.empty() && !e.mtoolsName.empty(), "every entry has a name");
        for (const auto& [first, last] : e.chain) require(first <= last, "runs go upwards");
    }
    return 0;
}
