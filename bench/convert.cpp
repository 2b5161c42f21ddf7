// The picture converter on a 1600 x 1200 photo-like picture, on one core, against Qt's own
// reduction of the same fitted picture to 256 colours (QImage::convertToFormat).
#include "bench/BenchUtil.h"
#include "bitmap/LogoConverter.h"
#include "tests/support/TestPictures.h"

#include <QImage>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sched.h>
#include <unistd.h>

using namespace tavirel;
using namespace tavirel::test;

namespace {

// The baseline's result in the form our quality measure reads.
DecodedLogo asLogo(const QImage& indexed) {
    DecodedLogo logo;
    logo.width = indexed.width();
    logo.height = indexed.height();
    for (const QRgb c : indexed.colorTable())
        logo.palette.push_back(static_cast<std::uint32_t>(c) & 0xFFFFFF);
    for (int y = 0; y < indexed.height(); ++y)
        for (int x = 0; x < indexed.width(); ++x) logo.index.push_back(indexed.scanLine(y)[x]);
    return logo;
}

std::string loadAverage() {
    std::ifstream in("/proc/loadavg");
    std::string one;
    in >> one;
    return one;
}

} // namespace

int main(int /*argc*/, char* argv[]) {
    // One core and one thread. The quantiser's OpenMP runtime counts its threads when it is
    // loaded, so the program starts itself again, pinned, before anything runs.
    if (!std::getenv("TAVIREL_BENCH_PINNED")) {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(static_cast<std::size_t>(sched_getcpu()), &one);
        sched_setaffinity(0, sizeof one, &one);
        setenv("TAVIREL_BENCH_PINNED", "1", 1);
        setenv("OMP_NUM_THREADS", "1", 1);
        execv("/proc/self/exe", argv);
        std::perror("execv");
        return 1;
    }

    const RgbaImage source = landscapePicture(1600, 1200);
    const ConvertOptions options; // 320 x 400, fill, no band, dithered
    const RgbaImage fitted = fitToLogo(source, options);
    const QImage fittedImage(fitted.pixels.data(), fitted.width, fitted.height, fitted.width * 4,
                             QImage::Format_RGBA8888);

    std::vector<std::uint8_t> ours;
    QImage baseline;
    const auto [oursMs, baselineMs] = bench::compare(
        5, [&] { ours = convertToLogo(source, options); },
        [&] { baseline = fittedImage.convertToFormat(QImage::Format_Indexed8); });

    std::printf("convert: ratio %.2f (ours %.1f ms, baseline %.1f ms)\n", oursMs / baselineMs,
                oursMs, baselineMs);
    std::printf("convert: PSNR ours %.1f dB, baseline %.1f dB; load average %s\n",
                psnr(decodeLogo(ours), fitted), psnr(asLogo(baseline), fitted),
                loadAverage().c_str());
    return 0;
}
