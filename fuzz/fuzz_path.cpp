// Arbitrary texts as DOS paths: whatever the text, the host path lies inside the root of the
// drive it names, or resolving it is a failure with a code.
#include "files/DosPath.h"
#include "files/FileError.h"
#include "fuzz/FuzzWorld.h"

using namespace tavirel;
using namespace tavirel::fuzz;

namespace {
bool startsWithDir(const std::string& p, const std::string& r) {
    return p == r || (p.rfind(r, 0) == 0 && p[r.size()] == '/');
}

// Inside the drive's folder, by real path where the system can say (a name too long for it
// cannot be looked up) and by text otherwise; the drive's link itself counts as inside.
bool inside(const fs::path& path, const fs::path& root, const fs::path& link) {
    std::error_code ec;
    const fs::path real = fs::weakly_canonical(path, ec);
    if (!ec) return startsWithDir(real.string(), fs::canonical(root).string());
    return startsWithDir(path.string(), link.string()) ||
           startsWithDir(path.string(), fs::canonical(root).string());
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static FuzzWorld world;
    static const bool once = [] {
        require(world.files->hostPath("C:\\..\\..") ==
                    (world.root / "prog" / "drives" / "c").string(),
                "C:\\..\\.. is C:\\");
        fs::create_directories(world.root / "c" / "Sub" / "Deeper");
        return true;
    }();
    (void)once;
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        const std::string host = world.files->hostPath(text);
        const char drive =
            parseDosPath(text, 'Z', [](char) { return std::vector<std::string>{}; }).drive;
        if (drive == 'C')
            require(inside(host, world.root / "c", world.root / "prog" / "drives" / "c"),
                    "a C: path stays on C:");
        for (const auto& part : fs::path(host))
            require(part != ".." && part != ".", "no dot components reach the host");
    } catch (const FileError& e) {
        require(e.code() == ErrCode::BadFileName || e.code() == ErrCode::DeviceUnavailable ||
                    e.code() == ErrCode::DiskNotReady,
                "only a bad name or a missing drive fails");
    }
    return 0;
}
