// Listing a directory of many files (fitting logos, logos of the other format, frame files and
// other files) against the system work it cannot avoid: reading the directory and the first
// 54 bytes of every candidate, a regular *.bmp that is not one of the preview's frames.
#include "bench/BenchUtil.h"
#include "bench/SilentDialogs.h"
#include "bitmap/BmpHeader.h"
#include "core/Session.h"
#include "pictures/DrivePictures.h"
#include "tests/support/TempSystem.h"
#include "ui/Program.h"
#include "ui/frmMAIN.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

using namespace tavirel;
using namespace tavirel::test;

namespace {

// Only the header and colour table are written: listing never reads further.
void headerOnly(const fs::path& path, std::int32_t width) {
    auto bytes = encodeBitmap(logoBitmap(width));
    bytes.resize(kPaletteOffset + 4 * (width == 640 ? 16 : 256));
    TempSystem::writeBytes(path, bytes);
}

void fill(const fs::path& dir, int scale) {
    for (int i = 0; i < 1000 * scale; ++i)
        headerOnly(dir / ("fit" + std::to_string(i) + ".bmp"), 320);
    for (int i = 0; i < 500 * scale; ++i)
        headerOnly(dir / ("other" + std::to_string(i) + ".BMP"), 640);
    for (int i = 0; i < 300 * scale; ++i)
        headerOnly(dir / ("_Dmy" + std::to_string(i) + ".bmp"), 320);
    for (int i = 0; i < 200 * scale; ++i)
        TempSystem::writeText(dir / ("note" + std::to_string(i) + ".txt"), "x");
}

void baseline(const fs::path& dir) {
    DIR* d = ::opendir(dir.c_str());
    char header[54];
    while (const dirent* e = ::readdir(d)) {
        const std::size_t n = std::strlen(e->d_name);
        if (n < 4 || ::strcasecmp(e->d_name + n - 4, ".bmp") != 0) continue;
        if (e->d_type != DT_REG || std::strncmp(e->d_name, "_Dmy", 4) == 0) continue;
        const int fd = ::openat(::dirfd(d), e->d_name, O_RDONLY);
        if (fd < 0) continue;
        if (::read(fd, header, sizeof header) < 0) std::perror("read");
        ::close(fd);
    }
    ::closedir(d);
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    usePeriodLook();
    useJapaneseFont();
    struct Result {
        int files;
        double ours, baseline;
    };
    std::vector<Result> results;
    for (const int scale : {1, 4, 16}) {
        TempSystem world;
        const fs::path c = world.drive('C');
        world.bitmap(c / "WINDOWS" / "LOGOW.SYS", logoBitmap(320));
        fill(c / "LIST", scale);
        world.writeText(world.program() / "Tavirel.ini",
                        "WindowsDirectory = C:\\WINDOWS\\\r\nRecentDirectory = C:\\LIST\\\r\n");
        Session session(world.files(), decodedWidth(world.files()));
        bench::SilentDialogs dialogs;
        frmMAIN window(session, dialogs);
        window.Form_Load();
        auto* list = window.findChild<QListWidget*>("lstFILE");
        auto* swap = window.findChild<QPushButton*>("cmdURA");
        // Each press of the format switch lists the directory once more; two presses bring
        // the installed format back, so both formats are listed alike.
        const auto [ours, theirs] = bench::compare(
            25, [&] { swap->click(); }, [&] { baseline(c / "LIST"); });
        // The search alone, without the list: what the file services cost of ours.
        const auto [search, theirs2] = bench::compare(
            10, [&] { world.files().listHeads("C:\\LIST\\", "*.bmp", kBmpHeaderSize, "_Dmy"); },
            [&] { baseline(c / "LIST"); });
        std::printf("%d files: the search alone %.2f ms, baseline %.2f ms, ratio %.2f\n",
                    2000 * scale, search, theirs2, search / theirs2);
        results.push_back({2000 * scale, ours, theirs});
        std::printf("%d files: ours %.2f ms, baseline %.2f ms, ratio %.2f (%d listed)\n",
                    2000 * scale, ours, theirs, ours / theirs, list->count());
    }
    const auto line = [](const char* name, const Result& r) {
        std::printf("%s: ratio %.2f (ours %.2f ms, baseline %.2f ms)\n", name, r.ours / r.baseline,
                    r.ours, r.baseline);
    };
    line("listing", results[0]);
    line("listing-32000", results[2]);
    const double drift =
        (results[2].ours / results[2].baseline) / (results[0].ours / results[0].baseline);
    std::printf("listing-growth: the 32,000 ratio is %+.0f%% of the 2,000 ratio\n",
                (drift - 1) * 100);
    return 0;
}
