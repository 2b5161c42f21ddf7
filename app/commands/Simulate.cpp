// tavirel simulate FILE --gif OUT.gif: the start or shutdown screens as the machine shows
// them, written as a looping GIF at their real pace, colours and 4:3 shape.
#include "app/commands/AnimatedGif.h"
#include "app/commands/CommandSession.h"
#include "app/commands/CommandSupport.h"
#include "app/commands/Commands.h"
#include "app/commands/LogoFacts.h"
#include "bitmap/BootSequence.h"
#include "core/LogoFiles.h"
#include "core/MsdosSys.h"
#include "files/FileError.h"
#include "files/FileServices.h"
#include "ui/BootRenderer.h"

#include <QGuiApplication>
#include <QRegularExpression>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <new>

namespace tavirel {

namespace {

using namespace std::chrono_literals;

// Without --seconds a screen that stays is held this long after the screens before it; a
// cycling start logo turns once instead.
constexpr BootTime kStillHold = 3s;
// The longest animation written: beyond it the file would take more memory than is sensible.
constexpr double kLongestSeconds = 600;
// A --size that does not match the pattern is read as 0 by 0, so this lower bound refuses it too.
constexpr int kSmallestSide = 16;
// The most pixels the pictures of one animation may cover in all: the GIF is made in memory,
// and its compressed pictures come to about as many bytes as they have pixels at worst.
constexpr double kMostPixels = 1024.0 * 1024 * 1024;
// Keeps both sides within the 16 bits that GIF has for them. A full picture at this size is
// 16,777,216 pixels, so 64 of them reach kMostPixels exactly.
constexpr int kLargestSide = 4096;

// Handles no error itself: a FileError goes to the caller, which decides whether the logo can be
// left out or the command must end.
std::vector<std::uint8_t> wholeFile(FileServices& fs, const std::string& path) {
    const auto in = fs.OpenForRead(path);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(in->size()));
    in->readAt(0, bytes.data(), bytes.size());
    return bytes;
}

void note(const std::string& text) {
    std::fprintf(stderr, "tavirel simulate: note: %s\n", text.c_str());
}

// The installed logo of `slot`, when it is there and is a logo; a note says why not.
std::optional<LogoPicture> installedLogo(FileServices& fs, const Module1& m, int slot) {
    const std::string path = logoTarget(m, slot);
    // A negative answer means no such file. It is told apart from a file that cannot be decoded
    // only by the note; both return nothing.
    if (fs.FindFirstFileA(path) < 0) {
        const char* const instead[] = {
            ": Windows 95 shows its own logo, here a stand-in for it drawn by Tavirel", "",
            ": the text screen says that the computer may be turned off"};
        note(path + " is not there" + instead[slot]);
        return std::nullopt;
    }
    try {
        // A bad installed logo costs only its own screen, unlike a bad FILE, which ends the
        // command.
        return decodeLogoPicture(wholeFile(fs, path), path);
    } catch (const FileError& e) {
        note(path + ": " + reasonFor(e.code()) + " (error " + std::to_string(e.code()) +
             "): left out");
        return std::nullopt;
    }
}

// Rounds to the nearest hundredth, halves away from zero: 100 ms gives 10, 55 ms gives 6.
std::int64_t centiseconds(BootTime t) {
    return std::llround(std::chrono::duration<double, std::centi>(t).count());
}

// One picture of the animation: a frame of the sequence and how long it stands.
struct Span {
    BootFrame frame;
    std::int64_t delayCs;
};

// What two frames show alike: the screen, and the displayed colour of every index it uses.
class FrameKeys {
public:
    // Keeps a reference, so the renderer must outlive this object.
    explicit FrameKeys(BootRenderer& renderer) : renderer_(renderer) {}

    // Leaving out unused indices lets two steps that differ only in colours no pixel has compare
    // equal, and so become one picture. The screen comes first in the key, so two screens with the
    // same colours still differ.
    std::vector<QRgb> key(const BootFrame& frame) {
        const std::array<bool, 256>& used = usedIndices(frame.screen);
        const QList<QRgb> colours = renderer_.colours(frame);
        std::vector<QRgb> key{static_cast<QRgb>(frame.screen)};
        for (int i = 0; i < 256; ++i)
            if (used[static_cast<std::size_t>(i)]) key.push_back(colours[i]);
        return key;
    }
    // The highest used index plus one, not the number of used ones, because the palette must reach
    // every index in the pixels: with 0, 3 and 17 in use the answer is 18.
    int colourCount(BootScreen screen) {
        const std::array<bool, 256>& used = usedIndices(screen);
        int highest = 0;
        for (int i = 0; i < 256; ++i)
            if (used[static_cast<std::size_t>(i)]) highest = i;
        return highest + 1;
    }

private:
    // Scans the pixels once for each screen and remembers the result. This relies on the steps of
    // a screen sharing their pixel indices and differing only in colours. The reference returned
    // stays valid when other screens are added, as a std::map does not move its elements.
    const std::array<bool, 256>& usedIndices(BootScreen screen) {
        const auto found = used_.find(screen);
        if (found != used_.end()) return found->second;
        std::array<bool, 256>& used = used_[screen];
        used.fill(false);
        const QImage image = renderer_.frameImage({screen, 0});
        for (int y = 0; y < image.height(); ++y) {
            const std::uint8_t* row = image.constScanLine(y);
            // Takes one byte as one pixel's index, so the image must be an 8-bit indexed one.
            // Stopping at width() keeps the padding at the end of a row out of the count.
            for (int x = 0; x < image.width(); ++x) used[row[x]] = true;
        }
        return used;
    }

    BootRenderer& renderer_;
    std::map<BootScreen, std::array<bool, 256>> used_;
};

// The frames of the sequence from its start to `length`, each as long as the clock keeps it
// (rounded on the whole time line, so no rounding adds up), without pictures too short to
// be seen and without two alike in a row, the loop's seam included.
std::vector<Span> spansOf(BootSequence& sequence, BootTime length, FrameKeys& keys) {
    std::vector<Span> spans;
    std::vector<std::vector<QRgb>> spanKeys;
    sequence.start(BootTime::zero());
    for (BootTime t = BootTime::zero(); t < length;) {
        // A frame that would stand past the end is cut off at length. The loop finishes only if
        // nextChange gives a time later than t.
        const BootTime until = std::min(sequence.nextChange(t), length);
        const BootFrame frame = sequence.at(t);
        // The difference of two rounded times, not a rounded difference. Frames of 33 ms change at
        // 33, 66 and 99 ms, which round to 3, 7 and 10, giving delays of 3, 4 and 3. Rounding each
        // alone would give 9 in all instead of 10.
        const std::int64_t delay = centiseconds(until) - centiseconds(t);
        // Must come before the continue statements below, or a skipped frame would be met again
        // for ever.
        t = until;
        // The time of a dropped frame is not lost: the next delay is counted from the same rounded
        // hundredth.
        if (delay == 0) continue;
        auto key = keys.key(frame);
        // The two vectors grow together, so the last key belongs to the last span. The test for
        // empty has to come first.
        if (!spans.empty() && spanKeys.back() == key) {
            spans.back().delayCs += delay;
            continue;
        }
        spans.push_back({frame, delay});
        spanKeys.push_back(std::move(key));
    }
    // The loop runs from the last picture into the first, so equal ones join: a first and last of
    // 10 each become a first of 20, and the total stays the same. Asking for more than one span
    // keeps a lone picture from being compared with itself and removed.
    if (spans.size() > 1 && spanKeys.back() == spanKeys.front()) {
        spans.front().delayCs += spans.back().delayCs;
        spans.pop_back();
    }
    return spans;
}

// The rectangle of the output each span draws: the whole for the first picture and for a new
// screen, only the pixels of the rotating entries for a step of the same logo.
std::vector<QRect> rectsOf(BootRenderer& renderer, const std::vector<Span>& spans) {
    const QRect whole(QPoint(0, 0), renderer.outputSize());
    std::vector<QRect> rects;
    for (std::size_t i = 0; i < spans.size(); ++i) {
        QRect rect = whole;
        // A smaller rectangle counts on the previous picture still standing around it, which holds
        // only within the same screen.
        if (i > 0 && spans[i - 1].frame.screen == spans[i].frame.screen) {
            const QRect changed =
                renderer.changedRegion(spans[i - 1].frame, spans[i].frame).boundingRect();
            // A GIF picture is one rectangle, so the bounding box is taken even when the changed
            // pixels lie scattered. An empty one falls back to the whole picture.
            if (!changed.isEmpty()) rect = changed;
        }
        rects.push_back(rect);
    }
    return rects;
}

// Expects one rectangle for each span, in the same order.
std::vector<std::uint8_t> encode(BootRenderer& renderer, const std::vector<Span>& spans,
                                 const std::vector<QRect>& rects, FrameKeys& keys) {
    const QSize size = renderer.outputSize();
    GifWriter gif(size.width(), size.height());
    for (std::size_t i = 0; i < spans.size(); ++i) {
        const Span& span = spans[i];
        const QRect& rect = rects[i];
        // Must stay alive until gif.add below, because frame.indices points into its pixels.
        const QImage image = renderer.frameImage(span.frame);
        GifFrame frame;
        frame.left = rect.x();
        frame.top = rect.y();
        frame.width = rect.width();
        frame.height = rect.height();
        frame.stride = image.bytesPerLine();
        // Moves to the rectangle's top left pixel: with a stride of 640, x 100 and y 50 the offset
        // is 32,100. The stride stays that of the full image, since the rows of the rectangle lie
        // that far apart.
        frame.indices = image.constBits() + frame.stride * rect.y() + rect.x();
        const int colours = keys.colourCount(span.frame.screen);
        // The mask drops the alpha byte: 0xFF102030 becomes 0x102030.
        for (int c = 0; c < colours; ++c) frame.palette.push_back(image.color(c) & 0xFFFFFF);
        // GIF delays are 16 bits of hundredths; the longest animation stays well below.
        frame.delayCs = static_cast<int>(std::min<std::int64_t>(span.delayCs, 65535));
        gif.add(frame);
    }
    return gif.finish();
}

} // namespace

// Works from cheap checks to costly work: the options, the logos and boot timing, the length, then
// the spans, their rectangles and the encoding. The finished GIF is held in memory and written
// last, so a failure while encoding leaves OUT.gif as it was.
int runSimulate(const QStringList& arguments, DriveRouter& files) {
    CommandArguments args(
        arguments, files,
        "[FILE] [--screen start|wait|shutdown] [--seconds S] [--size WxH] --gif OUT.gif "
        "[--force]",
        "Writes what the screen shows while Windows 95 starts or shuts down as a looping GIF, "
        "at the real pace (one step of the cycling colours every 100 ms), in the colours the "
        "hardware shows (6 bits a channel on VGA, 4 on the PC-98) and at the 4:3 shape of the "
        "screen. --screen start (the default): the text screen \"Starting Windows 95...\" for "
        "the BootDelay of MSDOS.SYS, then FILE as the start logo. --screen wait or shutdown: "
        "the shutdown, the wait screen until the power-off screen replaces it, FILE as the "
        "screen named and the installed logo as the other. Without FILE the disk's own logos "
        "show; where it has no LOGO.SYS, Windows 95 shows its own logo, and a stand-in for it "
        "drawn by Tavirel shows there. Paths are DOS paths; OUT.gif is never replaced without "
        "--force.");
    const QCommandLineOption screenOption("screen", "start (the default), wait or shutdown.",
                                          "start|wait|shutdown", "start");
    const QCommandLineOption secondsOption(
        "seconds",
        "How long the animation lasts (up to 600). Default: up to one whole turn of the "
        "cycling colours, or 3 s of a screen that stays.",
        "S");
    const QCommandLineOption sizeOption(
        "size",
        "The picture's size, 640x480 (the default) or 1600x1200 for instance; a shape "
        "other than 4:3 gets a border.",
        "WxH", "640x480");
    const QCommandLineOption gifOption("gif", "The GIF to write, a DOS path.", "OUT.gif");
    const QCommandLineOption force("force", "Replace OUT.gif if it exists.");
    args.parser.addOptions({screenOption, secondsOption, sizeOption, gifOption, force});
    args.parser.addPositionalArgument("FILE", "A logo, as a DOS path; without it the disk's own.",
                                      "[FILE]");
    if (const int end = args.parse(0, 1); end >= 0) return end;

    const QString screen = args.parser.value(screenOption);
    if (screen != "start" && screen != "wait" && screen != "shutdown")
        return args.usage("--screen must be start, wait or shutdown");
    // Empty means that --seconds was not given; the default needs the timing and the logos, so it
    // is worked out further down.
    std::optional<BootTime> length;
    if (args.parser.isSet(secondsOption)) {
        bool number = false;
        const double seconds = args.parser.value(secondsOption).toDouble(&number);
        // Written as a negated comparison so that NaN is refused too: it compares false with
        // everything, and seconds <= 0 would let it through.
        if (!number || !(seconds > 0) || seconds > kLongestSeconds)
            return args.usage("--seconds must be a number above 0, up to 600");
        length = std::chrono::duration_cast<BootTime>(std::chrono::duration<double>(seconds));
    }
    // Five digits at most, so toInt cannot overflow.
    static const QRegularExpression sizePattern(QStringLiteral("^([0-9]{1,5})x([0-9]{1,5})$"));
    const auto match = sizePattern.match(args.parser.value(sizeOption));
    const int width = match.hasMatch() ? match.captured(1).toInt() : 0;
    const int height = match.hasMatch() ? match.captured(2).toInt() : 0;
    if (width < kSmallestSide || height < kSmallestSide || width > kLargestSide ||
        height > kLargestSide)
        return args.usage("--size must be WIDTHxHEIGHT, each from 16 to 4096");
    if (!args.parser.isSet(gifOption)) return args.usage("--gif OUT.gif is needed");

    CommandSession session(files, args);
    const bool own = args.positionals().isEmpty(); // the disk's own logos
    // Only a run without FILE insists on an installation. With FILE the timing and the other
    // screen's logo are still looked up, and a missing logo gets a note.
    if (own)
        if (const int end = session.needInstallation(); end >= 0) return end;
    const std::string gif = dosPathArgument(args.parser.value(gifOption));
    BootLogos logos;
    const int slot = screen == "start" ? 0 : screen == "wait" ? 1 : 2;
    if (!own) {
        const std::string file = dosPathArgument(args.positionals()[0]);
        std::string why;
        try {
            // Called for its checks and for the explanation it can put in why; its result is not
            // used, and the next line reads the file again for the picture.
            readLogo(files, file, why);
            logos[static_cast<std::size_t>(slot)] = decodeLogoPicture(wholeFile(files, file), file);
        } catch (const FileError& e) {
            return args.failure(file, e, why);
        }
    }
    // Asked before anything is drawn, so a refusal does not wait for the rendering.
    if (!args.parser.isSet(force) && files.FindFirstFileA(gif) > -1)
        return args.failure(gif, ErrCode::FileExists, "already exists; --force replaces it");

    const BootKind kind = slot == 0 ? BootKind::Start : BootKind::Shutdown;
    BootTiming timing;
    if (kind == BootKind::Start) {
        timing = readBootTiming(files, session.m().RootDirectory);
        if (!timing.logoShown)
            note(session.m().RootDirectory + "MSDOS.SYS has Logo=0: the start shows no logo, "
                                             "only the text screen");
        // An animation that ends on the text screen would show nothing of the logo asked for.
        if (timing.logoShown && length && *length <= timing.bootDelay) {
            // An equal length is refused as well: with a delay of 2 s, --seconds 2 ends just as
            // the logo would appear, while 2.5 shows it for half a second.
            std::fprintf(stderr,
                         "tavirel simulate: --seconds %s ends before the start logo appears: "
                         "the text screen stands %s s first (the BootDelay of MSDOS.SYS, 2 "
                         "without one); ask for more\n",
                         args.parser.value(secondsOption).toUtf8().constData(),
                         QString::number(std::chrono::duration<double>(timing.bootDelay).count())
                             .toUtf8()
                             .constData());
            return kExitUsage;
        }
        // With FILE given, slot 0 is already filled. With Logo=0 the installed logo is not even
        // read, as it would not show.
        if (own && timing.logoShown) logos[0] = installedLogo(files, session.m(), 0);
    } else {
        // Starts at 1 because the start logo has no part in a shutdown. For --screen wait with
        // FILE, slot 1 keeps FILE and only slot 2 is read from the disk.
        for (int other = 1; other < kSlotCount; ++other)
            if (own || other != slot)
                logos[static_cast<std::size_t>(other)] = installedLogo(files, session.m(), other);
    }

    // Held in a local made before the renderer, so it is destroyed after it.
    const auto gui = offscreenPictureSupport();
    BootRenderer renderer(logos, Language::English);
    renderer.setOutputSize({width, height});
    BootSequence sequence(kind, timing, renderer.cast());
    if (!length) {
        BootTime before = BootTime::zero();
        BootTime last = kStillHold;
        if (kind == BootKind::Start && timing.logoShown) {
            before = timing.bootDelay;
            const LogoPicture& start = renderer.startLogo();
            // One step for each colour in the cycle, so the loop closes where it began: 16 colours
            // at 100 ms turn in 1.6 s, and a text screen of 2 s before them makes 3.6 s.
            if (start.cycles()) last = timing.step * start.cycleLength();
        } else if (kind == BootKind::Shutdown && logos[1]) {
            // Without a wait logo no time is added for that screen, and the default stays at
            // kStillHold.
            before = timing.waitShown;
        }
        // Holds the default to the same limit as --seconds.
        length = std::min<BootTime>(
            before + last,
            std::chrono::duration_cast<BootTime>(std::chrono::duration<double>(kLongestSeconds)));
    }

    std::vector<std::uint8_t> bytes;
    try {
        FrameKeys keys(renderer);
        const std::vector<Span> spans = spansOf(sequence, *length, keys);
        const std::vector<QRect> rects = rectsOf(renderer, spans);
        double pixels = 0;
        // Adds up the rectangles actually drawn, so steps that change a small band cost little and
        // a long animation can still pass. At 1600x1200 the limit allows 559 full pictures.
        for (const QRect& r : rects) pixels += static_cast<double>(r.width()) * r.height();
        if (pixels > kMostPixels)
            return args.failure(gif, ErrCode::OutOfMemory,
                                "an animation this long at this size would not fit in memory; "
                                "ask for fewer --seconds or a smaller --size");
        bytes = encode(renderer, spans, rects, keys);
    } catch (const FileError& e) {
        return args.failure(gif, e.code(), "the GIF could not be encoded");
    } catch (const std::bad_alloc&) {
        // The pixel limit above is only an estimate, so running out of memory while encoding is
        // still caught and reported as a failure.
        return args.failure(gif, ErrCode::OutOfMemory, "the GIF does not fit in memory");
    }
    try {
        // Passes a pointer to the bytes, which is why they are declared outside the encoding
        // block.
        session.saveFiles({{gif, &bytes}});
    } catch (const FileError& e) {
        return args.failure(gif, e);
    }
    return kExitDone;
}

} // namespace tavirel
