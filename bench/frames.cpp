// Frame build of a 256-entry and a 16-entry logo against the file work it cannot avoid:
// the whole-file copies and the rewrites of header and colour table.
#include "bench/BenchUtil.h"
#include "bitmap/FrameBuilder.h"
#include "core/Module1.h"
#include "tests/support/NoFrameView.h"
#include "tests/support/TempSystem.h"

#include <cstring>
#include <fcntl.h>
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

} // namespace

int main() {
    struct Case {
        const char* name;
        std::int32_t width;
        std::int16_t entries;
    };
    for (const Case k : {Case{"frames-16", 640, 16}, Case{"frames-256", 320, 256}}) {
        TempSystem world;
        const fs::path c = world.drive('C');
        world.bitmap(c / "LOGOS" / "logo.bmp", logoBitmap(k.width, 1));
        PosixFileServices& files = world.files();
        files.MakeCurrent(files.ProgramDirectory());
        const fs::path base = world.root() / "baseline";
        fs::create_directories(base);
        Module1 m;
        NoFrameView view;
        BmpHeader header;
        Palette palette{};
        const std::string selected = "C:\\LOGOS\\logo.bmp";
        const auto [ours, theirs] = bench::compare(
            9,
            [&] {
                FrameContext context{files, m, view, selected, 1, k.entries, header, palette};
                BuildFrames(context);
            },
            [&] {
                baseline(c / "LOGOS" / "logo.bmp", base, k.entries,
                         54 + 4 * static_cast<std::size_t>(k.entries));
            });
        std::printf("%s: ratio %.2f (ours %.2f ms, baseline %.2f ms)\n", k.name, ours / theirs,
                    ours, theirs);
    }
}
