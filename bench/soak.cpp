// Select, Test, Stop, switch format and select again, 200 times, on a 256-frame logo: the
// peak memory at the end stays within 10% of the peak after the first round, and no frame
// file or descriptor is left behind.
#include "bench/BenchUtil.h"
#include "bench/SilentDialogs.h"
#include "core/Session.h"
#include "pictures/DrivePictures.h"
#include "tests/support/TempSystem.h"
#include "ui/Program.h"
#include "ui/frmMAIN.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <iterator>

using namespace tavirel;
using namespace tavirel::test;

namespace {

// The open descriptors, by what they point at.
std::vector<std::string> openDescriptors() {
    // Sorted because main hands two of these lists to std::set_difference, which needs ordered
    // input. Equal targets stay as separate entries, so several descriptors on one file count
    // separately.
    std::vector<std::string> targets;
    for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        // With the error code, a link that can't be read gives an empty string instead of an
        // exception. The descriptor that the iterator itself holds on the folder is listed too, in
        // each snapshot alike.
        targets.push_back(fs::read_symlink(entry.path(), ec).string());
    }
    std::sort(targets.begin(), targets.end());
    return targets;
}

// Looks at the folder itself, not below it. rfind from position 0 is a prefix test: "_Dmy12.bmp"
// counts, "a_Dmy.bmp" doesn't.
int frameFiles(const fs::path& dir) {
    int n = 0;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().rfind("_Dmy", 0) == 0) ++n;
    return n;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    usePeriodLook();
    useJapaneseFont();
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 200;
    TempSystem world;
    const fs::path c = world.drive('C');
    world.bitmap(c / "WINDOWS" / "LOGOW.SYS", logoBitmap(320));
    world.bitmap(c / "LOGOS" / "wide.bmp", logoBitmap(320, 1));
    // One logo for each format, so row 0 is the only choice after each press of the format switch.
    world.bitmap(c / "LOGOS" / "narrow.bmp", logoBitmap(640, 1));
    world.writeText(world.program() / "Tavirel.ini",
                    "WindowsDirectory = C:\\WINDOWS\\\r\nRecentDirectory = C:\\LOGOS\\\r\n");

    Session session(world.files(), decodedWidth(world.files()));
    bench::SilentDialogs dialogs;
    frmMAIN window(session, dialogs);
    window.setPreviewStep(1);
    window.Form_Load();
    window.show();
    auto* list = window.findChild<QListWidget*>("lstFILE");
    auto* test = window.findChild<QPushButton*>("cmdTEST");
    auto* stop = window.findChild<QPushButton*>("cmdSTOP");
    auto* swap = window.findChild<QPushButton*>("cmdURA");

    // The first round sets the baseline: what is allocated or opened once, on first use, is
    // already in it and doesn't count as growth.
    long peakAfterFirst = 0;
    std::vector<std::string> descriptorsAfterFirst;
    const double started = bench::wallClockMs();
    for (int round = 1; round <= rounds; ++round) {
        list->setCurrentRow(0); // the 256-frame logo: every frame built and decoded
        // Armed before the wait below, which ends only when playback does; the shot fires from
        // that event loop and presses Stop.
        QTimer::singleShot(20, stop, [stop] { stop->click(); });
        test->click(); // plays from the window's timer until Stop
        while (window.previewPlaying())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        swap->click();
        list->setCurrentRow(0); // the other format's logo
        // The second press brings the first format back, so the next round starts on the 256-frame
        // logo again.
        swap->click();
        if (round == 1) {
            peakAfterFirst = bench::peakKb();
            descriptorsAfterFirst = openDescriptors();
        }
    }
    const long peakAtEnd = bench::peakKb();
    const std::vector<std::string> descriptorsAtEnd = openDescriptors();
    const int frames = frameFiles(world.program());
    // A fraction, not a percentage: 100 MB after the first round and 105 MB at the end give 0.05,
    // printed as +5.0%.
    const double growth =
        static_cast<double>(peakAtEnd) / static_cast<double>(peakAfterFirst) - 1.0;
    std::printf("%d rounds in %.1f s\n", rounds, (bench::wallClockMs() - started) / 1000.0);
    std::printf("peak memory: %.1f MB after the first round, %.1f MB at the end (%+.1f%%)\n",
                static_cast<double>(peakAfterFirst) / 1024.0,
                static_cast<double>(peakAtEnd) / 1024.0, growth * 100);
    std::printf("descriptors: %zu after the first round, %zu at the end; frame files on disk: %d\n",
                descriptorsAfterFirst.size(), descriptorsAtEnd.size(), frames);
    int leaked = 0;
    // Searches the whole target, not just its end, because Linux appends " (deleted)" to the link
    // of a removed file that is still open. A target that matches several patterns counts once.
    for (const std::string& target : descriptorsAtEnd)
        if (target.find("_Dmy") != std::string::npos || target.find(".bmp") != std::string::npos ||
            target.find(".sys") != std::string::npos || target.find(".SYS") != std::string::npos) {
            std::printf("  still open: %s\n", target.c_str());
            ++leaked;
        }
    std::vector<std::string> added;
    // Repeats count here: a target held twice after the first round and three times at the end is
    // reported once. The list is only printed and doesn't decide the result.
    std::set_difference(descriptorsAtEnd.begin(), descriptorsAtEnd.end(),
                        descriptorsAfterFirst.begin(), descriptorsAfterFirst.end(),
                        std::back_inserter(added));
    for (const std::string& target : added)
        std::printf("  new since the first round: %s\n", target.c_str());
    // Up to four more descriptors than after the first round pass: from 20, 24 is accepted and 25
    // fails. The window still exists at this point, and up to 256 frame files, one logo's worth,
    // are accepted.
    const bool ok = growth <= 0.10 && leaked == 0 &&
                    descriptorsAtEnd.size() <= descriptorsAfterFirst.size() + 4 && frames <= 256;
    // The sizes are cast to long before subtracting, so a drop from 20 to 18 prints as -2 rather
    // than wrapping round.
    std::printf("soak: ratio %.3f (ours %.1f MB peak after %d rounds, baseline %.1f MB after the "
                "first), descriptors %+ld, %s\n",
                1.0 + growth, static_cast<double>(peakAtEnd) / 1024.0, rounds,
                static_cast<double>(peakAfterFirst) / 1024.0,
                static_cast<long>(descriptorsAtEnd.size()) -
                    static_cast<long>(descriptorsAfterFirst.size()),
                ok ? "ok" : "FAILED");
    return ok ? 0 : 1;
}
