#pragma once

#include "tools/SampleLogos.h"
#include "ui/BootView.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QScreen>
#include <QString>
#include <cstdlib>
#include <sys/resource.h>

namespace tavirel::bench {

// The boot view's benchmarks run on an offscreen screen of 1600 x 1200, unless another
// platform is asked for (QT_QPA_PLATFORM=xcb on a display of that size): call this before the
// application is made. The screen's description is a file in the system's temporary folder.
inline void useBigOffscreenScreen() {
    const QByteArray asked = qgetenv("QT_QPA_PLATFORM");
    if (!asked.isEmpty() && asked != "offscreen") return;
    const QString config = QDir::temp().filePath(QStringLiteral("tavirel-bench-screen.json"));
    QFile file(config);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(R"({"screens": [{"name": "bench", "x": 0, "y": 0, "width": 1600,)"
                   R"( "height": 1200, "logicalDpi": 96, "dpr": 1}]})");
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(config));
}

// The demo system's logo at `path` (LOGO.SYS: a sunrise whose band at the foot turns; the
// rings of LOGOS/rings.bmp turn everywhere).
inline std::vector<std::uint8_t> sampleLogo(const std::string& path) {
    for (const SampleFile& sample : sampleSystem())
        if (sample.path == path) return encodeBitmap(sample.picture);
    std::abort();
}

// The start with the logo straight away: no text screen before it.
inline BootTiming logoAtOnce() {
    BootTiming timing;
    timing.bootDelay = std::chrono::milliseconds(0);
    return timing;
}

// CPU seconds of this process so far, user and system.
inline double cpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

} // namespace tavirel::bench
