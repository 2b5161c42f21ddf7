// Frame build of a 256-entry and a 16-entry logo against the file work it cannot avoid:
// the whole-file copies and the rewrites of header and colour table. It runs in the system's
// temporary folder and again on a tmpfs, where the file system costs least and the program's
// own work shows most: one mounted for the run when that is allowed (as root), else /dev/shm
// when it is one.
#include "bench/BenchUtil.h"
#include "bitmap/FrameBuilder.h"
#include "tests/support/NoFrameView.h"
#include "tests/support/TempSystem.h"

#include <cstring>
#include <fcntl.h>
#include <linux/magic.h>
#include <optional>
#include <sys/mount.h>
#include <sys/vfs.h>
#include <unistd.h>

using namespace tavirel;
using namespace tavirel::test;

namespace {

void baseline(const fs::path& source, const fs::path& dir, int frames, std::size_t rewrite) {
    std::vector<char> head(rewrite, 0);
    const int in = ::open(source.c_str(), O_RDONLY);
    if (::pread(in, head.data(), rewrite, 0) < 0) std::perror("pread");
    ::close(in);
    for (int f = 0; f < frames; ++f) {
        const fs::path frame = dir / ("_Dmy" + std::to_string(f) + ".bmp");
        fs::copy_file(source, frame, fs::copy_options::overwrite_existing);
        const int out = ::open(frame.c_str(), O_WRONLY);
        if (::pwrite(out, head.data(), rewrite, 0) < 0) std::perror("pwrite");
        ::close(out);
    }
}

bool isTmpfs(const fs::path& dir) {
    struct statfs st {};
    return ::statfs(dir.c_str(), &st) == 0 && st.f_type == TMPFS_MAGIC;
}

// A tmpfs for the run: mounted on a fresh folder and taken away again at the end.
class Tmpfs {
public:
    Tmpfs() {
        const fs::path mountPoint =
            fs::temp_directory_path() / ("tavirel-bench-" + std::to_string(::getpid()));
        std::error_code ec;
        fs::create_directory(mountPoint, ec);
        if (!ec && ::mount("tavirel-bench", mountPoint.c_str(), "tmpfs", 0, "size=256m") == 0) {
            dir_ = mountPoint;
            mounted_ = true;
            return;
        }
        fs::remove(mountPoint, ec);
        if (isTmpfs("/dev/shm")) dir_ = "/dev/shm";
    }
    ~Tmpfs() {
        if (!mounted_) return;
        ::umount2(dir_->c_str(), MNT_DETACH);
        std::error_code ec;
        fs::remove(*dir_, ec);
    }
    Tmpfs(const Tmpfs&) = delete;
    Tmpfs& operator=(const Tmpfs&) = delete;
    const std::optional<fs::path>& dir() const { return dir_; }

private:
    std::optional<fs::path> dir_;
    bool mounted_ = false;
};

void run(const char* name, std::int32_t width, std::int16_t entries, const fs::path& parent) {
    TempSystem world(parent);
    const fs::path c = world.drive('C');
    world.bitmap(c / "LOGOS" / "logo.bmp", logoBitmap(width, 1));
    PosixFileServices& files = world.files();
    files.MakeCurrent(files.ProgramDirectory());
    const fs::path base = world.root() / "baseline";
    fs::create_directories(base);
    std::int16_t animCountCopy = 0;
    NoFrameView view;
    BmpHeader header;
    Palette palette{};
    const std::string selected = "C:\\LOGOS\\logo.bmp";
    const auto [ours, theirs] = bench::compare(
        21,
        [&] {
            FrameContext context{files, animCountCopy, view, selected, 1, entries, header, palette};
            BuildFrames(context);
        },
        [&] {
            baseline(c / "LOGOS" / "logo.bmp", base, entries,
                     54 + 4 * static_cast<std::size_t>(entries));
        });
    std::printf("%s: ratio %.2f (ours %.2f ms, baseline %.2f ms)\n", name, ours / theirs, ours,
                theirs);
}

} // namespace

int main() {
    const fs::path temp = fs::temp_directory_path();
    run("frames-16", 640, 16, temp);
    run("frames-256", 320, 256, temp);
    const Tmpfs tmpfs;
    if (isTmpfs(temp)) {
        std::printf("frames-256-tmpfs: the temporary folder is a tmpfs already\n");
    } else if (tmpfs.dir()) {
        run("frames-256-tmpfs", 320, 256, *tmpfs.dir());
    } else {
        std::printf("frames-256-tmpfs: skipped (no tmpfs can be mounted here)\n");
    }
}
