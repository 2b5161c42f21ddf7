// tavirel convert PICTURE OUT.bmp: any picture into a logo, as the window's 「画像から作成...」.
#include "app/commands/CommandSession.h"
#include "app/commands/CommandSupport.h"
#include "app/commands/Commands.h"
#include "bitmap/LogoConverter.h"
#include "core/KeptOriginals.h"
#include "core/LogoFiles.h"
#include "files/FileError.h"
#include "files/FileServices.h"
#include "pictures/PictureImport.h"

#include <QGuiApplication>

namespace tavirel {

int runConvert(const QStringList& arguments, DriveRouter& files) {
    CommandArguments args(
        arguments, files,
        "PICTURE OUT.bmp [--format 320|640] [--band K] [--fit fill|letterbox] [--force]",
        "Turns a picture (PNG, JPEG, GIF, BMP, any size) into a logo. PICTURE is a path on this "
        "computer; OUT.bmp is a DOS path, given .bmp where it lacks it, as the window does (the "
        "window lists only .bmp files). An existing OUT.bmp, and the names the screens' original "
        "logos are kept under (logo.bmp in the root, logow.bmp and logos.bmp in the Windows "
        "folder), are never written without --force.");
    const QCommandLineOption format("format", "320 (320x400, 256 colours; the default) or 640.",
                                    "320|640", "320");
    const QCommandLineOption band(
        "band",
        "Keep the last K colours for a band the boot screen rotates (0 to 64; 0 to 8 "
        "for 640), painted in the bottom rows.",
        "K", "0");
    const QCommandLineOption fit("fit",
                                 "fill (crop to the screen's shape; the default) or letterbox.",
                                 "fill|letterbox", "fill");
    const QCommandLineOption force(
        "force", "Replace OUT.bmp if it exists, or write a name an original logo is kept under.");
    args.parser.addOptions({format, band, fit, force});
    args.parser.addPositionalArgument("PICTURE", "The picture, a path on this computer.");
    args.parser.addPositionalArgument("OUT.bmp", "The logo to write, a DOS path.");
    // A result of 0 or more is the exit status of a command that ends here; a negative one means
    // go on. Both positionals are demanded, so indexes 0 and 1 below are in range.
    if (const int end = args.parse(2, 2); end >= 0) return end;

    ConvertOptions options;
    bool number = false;
    // toInt clears `number` and gives 0 for text that is no integer, so "abc" and "300" end in the
    // same message.
    options.width = args.parser.value(format).toInt(&number);
    if (!number || (options.width != 320 && options.width != 640))
        return args.usage("--format must be 320 or 640");
    // Only the form of the number is checked here. Its limit depends on the width, so the range is
    // left to checkConvertOptions, which runs once both are set.
    options.band = args.parser.value(band).toInt(&number);
    if (!number) return args.usage("--band must be a whole number");
    const QString fitName = args.parser.value(fit);
    // Tested by exact text first, because the choice below would take any other word for
    // letterbox.
    if (fitName != "fill" && fitName != "letterbox")
        return args.usage("--fit must be fill or letterbox");
    options.fit = fitName == "fill" ? LogoFit::Fill : LogoFit::Letterbox;
    try {
        // Done before the session is made and the picture is read, so a refused option counts as
        // bad usage and not as a failed conversion.
        checkConvertOptions(options);
    } catch (const ConvertError& e) {
        return args.usage(e.what());
    }

    CommandSession session(files, args);
    const QString picture = args.positionals()[0];
    // The suffix is added before the checks, so that the name looked up, compared with the kept
    // copies and written is one and the same: C:\LOGO is checked as C:\LOGO.bmp.
    const std::string out = withBmpSuffix(dosPathArgument(args.positionals()[1]));
    // The image is held from the checks to the write, so that what was checked is what is
    // replaced.
    const ChangeScope held(files);
    const bool exists = files.FindFirstFileA(out) > -1;
    // With --force both refusals are skipped, the one for a kept original and the one for an
    // existing file.
    if (!args.parser.isSet(force)) {
        // Restore takes whatever lies under such a name for the original: never written unasked.
        if (const int slot = keptCopySlot(files, session.m(), out); slot >= 0) {
            const std::string screen =
                "\"" + inEnglish(kSlots[static_cast<std::size_t>(slot)].screenName) + "\"";
            // A free name is refused too, since a file put there now would later pass for the
            // original. The two cases differ in error code and wording.
            return exists ? args.failure(out, ErrCode::FileExists,
                                         "the original " + screen +
                                             " logo is kept as this file; --force replaces it")
                          : args.failure(out, ErrCode::PathFileAccess,
                                         "the original " + screen +
                                             " logo is to be kept under this name; --force "
                                             "writes it");
        }
        if (exists)
            return args.failure(out, ErrCode::FileExists, "already exists; --force replaces it");
    }
    // Kept in a named local so that the picture support lasts through the conversion below.
    const auto gui = offscreenPictureSupport();
    std::vector<std::uint8_t> logo;
    try {
        // The whole logo is built in memory first, so a picture that cannot be converted leaves
        // OUT.bmp as it was. The path goes in as typed; its DOS form serves only to name the
        // picture in the messages.
        logo = convertPictureFile(picture, options);
    } catch (const FileError& e) {
        return args.failure(dosPathArgument(picture), e);
    } catch (const ConvertError& e) {
        // A ConvertError brings only a text here, so the error code is supplied on the spot.
        return args.failure(dosPathArgument(picture), ErrCode::InvalidPicture, e.what());
    }
    try {
        session.saveFiles({{out, &logo}});
    } catch (const FileError& e) {
        return args.failure(out, e);
    }
    return kExitDone;
}

} // namespace tavirel
