// tavirel frames FILE [--out DIR] [--gif OUT.gif]: the frames the window's preview plays, as
// files, or as a looping GIF in the logo's own colours on a 640 x 480 (4:3) screen.
#include "app/commands/AnimatedGif.h"
#include "app/commands/CommandSession.h"
#include "app/commands/CommandSupport.h"
#include "app/commands/Commands.h"
#include "app/commands/LogoFacts.h"
#include "bitmap/BmpFile.h"
#include "bitmap/FrameBuilder.h"
#include "bitmap/ScreenShape.h"
#include "files/DosPath.h"
#include "files/FileError.h"
#include "files/FileServices.h"

#include <QGuiApplication>
#include <QImage>
#include <cstdio>
#include <cstring>

namespace tavirel {

namespace {

// The preview's pace: one frame every 100 ms (frmMAIN::kPreviewStepMs).
constexpr int kFrameMs = 100;
// The GIF stands on a 4:3 screen as the logo does: 320 x 400 and 640 x 400 both fill it.
constexpr int kGifWidth = 640;
constexpr int kGifHeight = 480;

// The colour tables of the frames in the order the preview plays them: none rotated at the
// count 0 (a still picture), else one rotation of the cycling entries per frame, from the
// count's own frame to the last, as the frame builder makes them.
std::vector<Palette> framePalettes(Palette palette, std::int16_t count, std::int16_t size) {
    if (count == 0) return {palette};
    std::vector<Palette> frames;
    for (std::int16_t f = static_cast<std::int16_t>(count - 1); f < size; ++f) {
        Rota(palette, size, count);
        frames.push_back(palette);
    }
    return frames;
}

std::string frameName(std::size_t n) {
    char name[32];
    std::snprintf(name, sizeof name, "frame%03zu.bmp", n);
    return name;
}

// Palette entries hold a file's four bytes (blue, green, red, 0) in the host's order.
std::uint32_t rgbOf(std::uint32_t entry) {
    std::uint8_t bytes[4];
    std::memcpy(bytes, &entry, sizeof bytes);
    return std::uint32_t{bytes[2]} << 16 | std::uint32_t{bytes[1]} << 8 | bytes[0];
}

} // namespace

int runFrames(const QStringList& arguments, DriveRouter& files) {
    CommandArguments args(
        arguments, files, "FILE [--out DIR] [--gif OUT.gif] [--force]",
        "Writes the frames the window's preview plays for a logo (frame000.bmp, frame001.bmp, "
        "... in DIR), or the animation as an animated GIF at the preview's pace (100 ms a "
        "frame), in the logo's own colours on a 640 x 480 picture, the 4:3 shape of the "
        "screen. Without --out and --gif the frames go to the program's folder. Paths are DOS "
        "paths; existing files are never replaced without --force.");
    const QCommandLineOption outDir("out", "The folder for the frame files.", "DIR");
    const QCommandLineOption gifFile("gif", "Write an animated GIF instead.", "OUT.gif");
    const QCommandLineOption force("force", "Replace files that exist.");
    args.parser.addOptions({outDir, gifFile, force});
    args.parser.addPositionalArgument("FILE", "A logo, as a DOS path.");
    if (const int end = args.parse(1, 1); end >= 0) return end;

    CommandSession session(files, args);
    const std::string file = dosPathArgument(args.positionals()[0]);
    std::string why;
    LogoFacts facts;
    std::vector<std::uint8_t> bytes;
    Palette palette{};
    try {
        facts = readLogo(files, file, why);
        const auto in = files.OpenForRead(file);
        bytes.resize(static_cast<std::size_t>(in->size()));
        in->readAt(0, bytes.data(), bytes.size());
        GetBmpPalette(files, file, facts.paletteSize, facts.header, palette);
    } catch (const FileError& e) {
        return args.failure(file, e, why);
    }
    const std::int32_t count = facts.header.biClrImportant;
    if (count < 0 || count > facts.paletteSize)
        return args.failure(file, ErrCode::Overflow,
                            "the count " + std::to_string(count) + " is not in 0.." +
                                std::to_string(facts.paletteSize));
    const std::size_t tableBytes = static_cast<std::size_t>(facts.paletteSize) * 4;
    if (bytes.size() < kPaletteOffset + tableBytes)
        return args.failure(file, ErrCode::InvalidPicture, "too short for its colour table");
    const auto palettes =
        framePalettes(palette, static_cast<std::int16_t>(count), facts.paletteSize);

    // Every target is named and checked before anything is written.
    std::vector<std::string> targets;
    const bool toGif = args.parser.isSet(gifFile);
    if (args.parser.isSet(outDir) || !toGif) {
        const std::string dir = args.parser.isSet(outDir)
                                    ? dosPathArgument(args.parser.value(outDir))
                                    : files.CurrentDirectory();
        if (!files.IsDirectory(dir)) return args.failure(dir, ErrCode::PathNotFound);
        for (std::size_t n = 0; n < palettes.size(); ++n)
            targets.push_back(withBackslash(dir) + frameName(n));
    }
    const std::string gif = toGif ? dosPathArgument(args.parser.value(gifFile)) : std::string();
    if (toGif) targets.push_back(gif);
    if (!args.parser.isSet(force))
        for (const std::string& target : targets)
            if (files.FindFirstFileA(target) > -1)
                return args.failure(target, ErrCode::FileExists,
                                    "already exists; --force replaces it");

    std::vector<std::uint8_t> gifBytes;
    if (toGif) {
        const auto guiSupport = offscreenPictureSupport();
        const QImage picture =
            QImage::fromData(bytes.data(), static_cast<int>(bytes.size()), "BMP");
        if (picture.format() != QImage::Format_Indexed8)
            return args.failure(file, ErrCode::InvalidPicture);
        PaletteAnimation animation;
        animation.width = kGifWidth;
        animation.height = kGifHeight;
        animation.frameMs = kFrameMs;
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(picture.width()) *
                                         static_cast<std::size_t>(picture.height()));
        const auto rowBytes = static_cast<std::size_t>(picture.width());
        for (int y = 0; y < picture.height(); ++y)
            std::memcpy(pixels.data() + rowBytes * static_cast<std::size_t>(y),
                        picture.constScanLine(y), rowBytes);
        animation.indices.resize(static_cast<std::size_t>(kGifWidth) * kGifHeight);
        spreadIndices(pixels.data(), picture.width(), picture.height(), animation.indices.data(),
                      kGifWidth, kGifHeight, kGifWidth);
        // The preview's last frame is its first again; a looping GIF would show it twice.
        const std::size_t shown = palettes.size() > 1 ? palettes.size() - 1 : palettes.size();
        for (std::size_t f = 0; f < shown; ++f) {
            std::vector<std::uint32_t> colours;
            for (std::int16_t i = 0; i < facts.paletteSize; ++i)
                colours.push_back(rgbOf(palettes[f][static_cast<std::size_t>(i)]));
            animation.palettes.push_back(std::move(colours));
        }
        try {
            gifBytes = encodeAnimatedGif(animation);
        } catch (const FileError& e) {
            return args.failure(gif, e.code(), "the GIF could not be encoded");
        }
    }
    const Change change(session);
    for (std::size_t n = 0; n < targets.size(); ++n) {
        try {
            if (toGif && n + 1 == targets.size()) {
                session.saveFiles({{gif, &gifBytes}});
            } else {
                // A frame is the logo itself with the frame's colour table, as the preview's.
                std::vector<std::uint8_t> frame = bytes;
                std::memcpy(frame.data() + kPaletteOffset, palettes[n].data(), tableBytes);
                session.saveFiles({{targets[n], &frame}});
            }
        } catch (const FileError& e) {
            return args.failure(targets[n], e);
        }
    }
    return kExitDone;
}

} // namespace tavirel
