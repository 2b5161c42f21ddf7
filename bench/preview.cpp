// The preview of a 256-frame logo in the real window, offscreen: (a) the frame build on
// selection against the same file work, 256 copies and 256 rewrites of header and colour
// table, and one decode of the selected file, (b) the CPU used while it plays for ten seconds,
// (c) the memory the frames add to the window.
#include "bench/BenchUtil.h"
#include "bench/SilentDialogs.h"
#include "core/Session.h"
#include "pictures/DrivePictures.h"
#include "tests/support/TempSystem.h"
#include "ui/Program.h"
#include "ui/frmMAIN.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QImageReader>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace tavirel;
using namespace tavirel::test;

namespace {

double cpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void baseline(const fs::path& source, const fs::path& dir) {
    QImageReader reader(QString::fromStdString(source.string()));
    if (reader.read().isNull()) std::fprintf(stderr, "decode failed\n");
    std::vector<char> head(54 + 4 * 256, 0);
    const int in = ::open(source.c_str(), O_RDONLY);
    if (::pread(in, head.data(), head.size(), 0) < 0) std::perror("pread");
    ::close(in);
    for (int f = 0; f < 256; ++f) {
        const fs::path frame = dir / ("_Dmy" + std::to_string(f) + ".bmp");
        fs::copy_file(source, frame, fs::copy_options::overwrite_existing);
        const int out = ::open(frame.c_str(), O_WRONLY);
        if (::pwrite(out, head.data(), head.size(), 0) < 0) std::perror("pwrite");
        ::close(out);
    }
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    usePeriodLook();
    useJapaneseFont();
    TempSystem world;
    const fs::path c = world.drive('C');
    world.bitmap(c / "WINDOWS" / "LOGOW.SYS", logoBitmap(320));
    world.bitmap(c / "LOGOS" / "a.bmp", logoBitmap(320, 1));
    world.bitmap(c / "LOGOS" / "b.bmp", logoBitmap(320, 1));
    world.writeText(world.program() / "Tavirel.ini",
                    "WindowsDirectory = C:\\WINDOWS\\\r\nRecentDirectory = C:\\LOGOS\\\r\n");
    const fs::path base = world.root() / "baseline";
    fs::create_directories(base);

    Session session(world.files(), decodedWidth(world.files()));
    bench::SilentDialogs dialogs;
    frmMAIN window(session, dialogs);
    window.Form_Load();
    window.show();
    // The window alone is the window with all its preview images, made after its first paint.
    QDeadlineTimer settled(5000);
    while (!window.findChild<QWidget*>("imgBMP_0") && !settled.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    const long windowAlone = bench::currentKb();
    auto* list = window.findChild<QListWidget*>("lstFILE");

    // (a) Selecting a and b in turn: each selection builds all 256 frames.
    int row = 0;
    const auto [ours, theirs] = bench::compare(
        9, [&] { list->setCurrentRow(row ^= 1); }, [&] { baseline(c / "LOGOS" / "a.bmp", base); });
    const long withFrames = bench::currentKb();

    // (b) Ten seconds of playback at the real pace.
    double cpu = 0;
    QTimer::singleShot(10000, [&] {
        cpu = cpuSeconds() - cpu;
        window.findChild<QPushButton*>("cmdSTOP")->click();
    });
    cpu = cpuSeconds();
    window.findChild<QPushButton*>("cmdTEST")->click(); // plays on from the window's timer
    while (window.previewPlaying()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const double cpuShare = cpu / 10.0;

    const double framesMb = static_cast<double>(withFrames - windowAlone) / 1024.0;
    std::printf("build: ours %.1f ms, baseline %.1f ms\n", ours, theirs);
    std::printf("playback: %.3f s of CPU in 10 s\n", cpu);
    std::printf("memory: window %.1f MB, with 256 frames %.1f MB\n",
                static_cast<double>(windowAlone) / 1024.0,
                static_cast<double>(withFrames) / 1024.0);
    std::printf("preview: ratio %.2f (ours %.1f ms, baseline %.1f ms), cpu %.2f%%, "
                "frames-memory %.1f MB\n",
                ours / theirs, ours, theirs, cpuShare * 100, framesMb);
    return 0;
}
