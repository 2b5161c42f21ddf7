// The picture converter, on one core, against two baselines: Qt's own reduction of the same
// fitted picture to 256 colours (QImage::convertToFormat), on a 1600 x 1200 photo-like picture;
// and ImageMagick's `convert PICTURE -resize 320x400! -colors 256 OUT.bmp`, file to file, on
// three pictures, each side's quality measured against its own resized picture.
// `bench-convert speeds` prints libimagequant's time and quality at each of its speeds instead,
// the measurement kQuantiserSpeed was chosen by.
#include "bench/BenchUtil.h"
#include "bitmap/LogoConverter.h"
#include "pictures/PictureImport.h"
#include "tests/support/TestPictures.h"

#include <QImage>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sched.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace tavirel;
using namespace tavirel::test;
namespace fs = std::filesystem;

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

// Fine detail in many colours, as in foliage or a street: cells of their own colour, stripes
// and grain, where a photo's colours are hardest to reduce.
RgbaImage detailPicture(int width, int height) {
    RgbaImage image{width, height, {}};
    image.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    const auto hash = [](unsigned a, unsigned b) {
        unsigned h = a * 374761393u + b * 668265263u;
        h = (h ^ (h >> 13)) * 1274126177u;
        return (h ^ (h >> 16)) & 0xFFFFu;
    };
    std::size_t i = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const unsigned cell =
                hash(static_cast<unsigned>(x / 37), static_cast<unsigned>(y / 29));
            const double stripe = std::sin(x * 0.05 + 3 * std::sin(y * 0.013));
            const double grain =
                (hash(static_cast<unsigned>(x), static_cast<unsigned>(y)) % 41) - 20.0;
            const double channel[3] = {
                40 + (cell & 0x1F) * 5 + 30 * stripe + grain,
                60 + ((cell >> 5) & 0x1F) * 4 + 25 * std::cos(y * 0.031) + grain,
                50 + ((cell >> 10) & 0x1F) * 5 - 30 * stripe + grain,
            };
            for (const double v : channel)
                image.pixels[i++] = static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
            image.pixels[i++] = 255;
        }
    return image;
}

struct Picture {
    const char* name;
    RgbaImage image;
};

std::vector<Picture> pictures() {
    std::vector<Picture> out;
    out.push_back({"landscape 1600x1200", landscapePicture(1600, 1200)});
    out.push_back({"portrait 1200x1600", portraitPicture(1200, 1600)});
    out.push_back({"detail 1600x1200", detailPicture(1600, 1200)});
    return out;
}

QImage asQImage(const RgbaImage& image) {
    return QImage(image.pixels.data(), image.width, image.height, image.width * 4,
                  QImage::Format_RGBA8888)
        .copy();
}

// PSNR of `shown` against `reference`, both of one size, over red, green and blue.
double psnrOf(const QImage& shown, const QImage& reference) {
    double sum = 0;
    std::size_t n = 0;
    for (int y = 0; y < reference.height(); ++y)
        for (int x = 0; x < reference.width(); ++x) {
            const QRgb a = shown.pixel(x, y), b = reference.pixel(x, y);
            for (const int shift : {16, 8, 0}) {
                const double d =
                    static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
                sum += d * d;
                ++n;
            }
        }
    return 10 * std::log10(255.0 * 255.0 / (sum / static_cast<double>(n)));
}

// ImageMagick's converter: TAVIREL_IMAGEMAGICK, else the first of ImageMagick 6's own
// program (Debian's convert points to it), ImageMagick 7's and convert on the PATH.
std::string imageMagick() {
    if (const char* given = std::getenv("TAVIREL_IMAGEMAGICK")) return given;
    const char* path = std::getenv("PATH");
    for (const char* name : {"convert-im6.q16", "magick", "convert"}) {
        std::string dirs = path ? path : "/usr/bin";
        for (std::size_t at = 0; at <= dirs.size();) {
            const std::size_t colon = std::min(dirs.find(':', at), dirs.size());
            const fs::path candidate = fs::path(dirs.substr(at, colon - at)) / name;
            if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
            at = colon + 1;
        }
    }
    return {};
}

// Runs `argv` with its output thrown away; true when it exits 0.
bool run(const std::vector<std::string>& argv) {
    const pid_t child = ::fork();
    if (child == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(null, 2);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

// The converter against Qt's reduction of the same fitted picture, in memory.
void againstQt(const RgbaImage& source) {
    const ConvertOptions options; // 320 x 400, fill, no band, dithered
    const RgbaImage fitted = fitToLogo(source, options);
    const QImage fittedImage = asQImage(fitted);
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
}

// The converter as the window and `tavirel convert` run it (the picture file read, fitted,
// its colours chosen, the logo's bytes made) against ImageMagick's command, file to file.
void againstImageMagick(const std::vector<Picture>& all, const fs::path& folder) {
    const std::string magick = imageMagick();
    if (magick.empty()) {
        std::printf("convert-imagemagick: skipped, no ImageMagick (Debian: apt-get install "
                    "imagemagick, or TAVIREL_IMAGEMAGICK=PROGRAM)\n");
        return;
    }
    const ConvertOptions options;
    double oursTotal = 0, theirsTotal = 0, leastLead = 1e9;
    int n = 0;
    for (const Picture& picture : all) {
        const std::string png = (folder / ("picture" + std::to_string(n) + ".png")).string();
        const std::string bmp = (folder / ("magick" + std::to_string(n) + ".bmp")).string();
        const std::string ppm = (folder / ("resized" + std::to_string(n) + ".ppm")).string();
        ++n;
        asQImage(picture.image).save(QString::fromStdString(png), "PNG");
        const QString pngName = QString::fromStdString(png);
        std::vector<std::uint8_t> ours;
        bool theirsRan = true;
        const auto [oursMs, theirsMs] = bench::compare(
            5, [&] { ours = convertPictureFile(pngName, options); },
            [&] {
                theirsRan =
                    run({magick, png, "-resize", "320x400!", "-colors", "256", "BMP3:" + bmp}) &&
                    theirsRan;
            });
        // Each against the picture as its own resampling made it, before the colours.
        const bool resized = run({magick, png, "-resize", "320x400!", "PPM:" + ppm});
        if (!theirsRan || !resized) {
            std::printf("convert-imagemagick: skipped, %s failed on %s\n", magick.c_str(),
                        png.c_str());
            return;
        }
        const double oursDb =
            psnr(decodeLogo(ours), fitToLogo(toRgba(loadPictureFile(pngName)), options));
        const double theirsDb =
            psnrOf(QImage(QString::fromStdString(bmp)), QImage(QString::fromStdString(ppm)));
        std::printf("convert-imagemagick: %s: ours %.1f ms, ImageMagick %.1f ms; PSNR ours "
                    "%.1f dB, ImageMagick %.1f dB (%+.1f dB)\n",
                    picture.name, oursMs, theirsMs, oursDb, theirsDb, oursDb - theirsDb);
        oursTotal += oursMs;
        theirsTotal += theirsMs;
        leastLead = std::min(leastLead, oursDb - theirsDb);
    }
    std::printf("convert-imagemagick: ratio %.2f (ours %.1f ms, baseline %.1f ms, the three "
                "pictures); PSNR lead at least %+.1f dB; load average %s\n",
                oursTotal / theirsTotal, oursTotal, theirsTotal, leastLead, loadAverage().c_str());
}

// libimagequant's time and quality at each speed, on the fitted pictures.
void speeds(const std::vector<Picture>& all) {
    const ConvertOptions options;
    std::vector<RgbaImage> fitted;
    for (const Picture& picture : all) fitted.push_back(fitToLogo(picture.image, options));
    for (int speed = 1; speed <= 10; ++speed) {
        std::printf("speed %2d:", speed);
        double total = 0;
        for (std::size_t i = 0; i < all.size(); ++i) {
            std::vector<std::uint8_t> logo;
            std::vector<double> ms;
            for (int r = 0; r < 5; ++r)
                ms.push_back(
                    bench::timeMs([&] { logo = quantiseLogo(fitted[i], options, 1, speed); }));
            const double median = bench::median(ms);
            total += median;
            std::printf("  %s %5.1f ms %4.1f dB", all[i].name, median,
                        psnr(decodeLogo(logo), fitted[i]));
        }
        std::printf("  total %5.1f ms\n", total);
    }
}

} // namespace

int main(int argc, char* argv[]) {
    // One core and one thread. The quantiser's OpenMP runtime counts its threads when it is
    // loaded, so the program starts itself again, pinned, before anything runs; ImageMagick,
    // started from it, runs on the same core.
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
    const std::vector<Picture> all = pictures();
    if (argc > 1 && std::strcmp(argv[1], "speeds") == 0) {
        speeds(all);
        return 0;
    }
    againstQt(all.front().image);

    char folder[] = "/tmp/tavirel-bench-convert-XXXXXX";
    if (!::mkdtemp(folder)) {
        std::perror("mkdtemp");
        return 1;
    }
    againstImageMagick(all, folder);
    fs::remove_all(folder);
    return 0;
}
