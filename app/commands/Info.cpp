// tavirel info FILE... [--json]: what each file is, as the window's browser sees it.
#include "app/commands/CommandSession.h"
#include "app/commands/CommandSupport.h"
#include "app/commands/Commands.h"
#include "app/commands/LogoFacts.h"
#include "bitmap/BmpFile.h"
#include "files/FileError.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <climits>
#include <cstdio>

namespace tavirel {

int runInfo(const QStringList& arguments, DriveRouter& files) {
    CommandArguments args(arguments, files, "FILE... [--json]",
                          "Shows each logo file's size, format, whether it fits the installed "
                          "format (where there is a Windows 95 disk), its palette-cycling count "
                          "and its palette size.");
    const QCommandLineOption json("json", "Print one JSON array, for scripts.");
    args.parser.addOption(json);
    args.parser.addPositionalArgument("FILE", "A DOS path, as C:\\LOGOS\\a.bmp.", "FILE...");
    if (const int end = args.parse(1, INT_MAX); end >= 0) return end;

    // Reading named files needs no installation: where there is none (or several and no
    // --target), no format is installed to fit, and that is said instead of a format.
    CommandSession session(files, args);
    const Installation& found = session.installation();
    // The installed width has a meaning only when a single installation is meant: a target was
    // named, or at most one drive with a startup logo was found. With two such drives and no
    // target this is false, and `installed` stays empty.
    const bool oneInstallation =
        found.found() && (args.target() != 0 || found.startLogoDrives.size() <= 1);
    const std::string installed =
        oneInstallation ? logoFormatName(session.installedWidth()) : std::string();
    QJsonArray entries;
    int status = kExitDone;
    for (const QString& argument : args.positionals()) {
        const std::string file = dosPathArgument(argument);
        QJsonObject entry{{"file", QString::fromStdString(file)}};
        // The try stands inside the loop, so a file that cannot be read gets an entry with its
        // error and the files after it are still shown.
        try {
            const LogoFacts f = readLogoFacts(files, file);
            // The width is asked for only after oneInstallation holds; otherwise `fits` is false
            // without meaning anything, and the uses below test oneInstallation first.
            const bool fits =
                oneInstallation && MatchesLogoFormat(f.header, session.installedWidth());
            const int count = f.header.biClrImportant;
            entry["size"] = static_cast<qint64>(f.size);
            entry["format"] = QString::fromStdString(f.format);
            entry["logo"] = f.logoWidth != 0;
            // A default QJsonValue is null. Scripts can thus tell "no installed format to compare
            // with" (null) from "does not fit" (false).
            entry["installedFormat"] =
                oneInstallation ? QJsonValue(QString::fromStdString(installed)) : QJsonValue();
            entry["fitsInstalled"] = oneInstallation ? QJsonValue(fits) : QJsonValue();
            entry["count"] = count;
            entry["paletteSize"] = f.paletteSize;
            const std::string fitting =
                !oneInstallation ? std::string(found.found() ? "several Windows 95 disks, none "
                                                               "named with --target"
                                                             : "no Windows 95 disk")
                : fits           ? "fits the installed format (" + installed + ")"
                                 : "does not fit the installed format (" + installed + ")";
            // A file inside a disk image: which format and volume the drive is.
            const char letter = files.FullPath(file).front();
            // The drive letter comes from the full path, so a file named without a drive is looked
            // up too. The pointer is null when the drive is not a disk image; then there is no
            // "disk" key and the printed line ends after the palette.
            const ImageDrive* image = files.imageDrive(letter);
            std::string disk;
            if (image) {
                entry["disk"] = QString::fromStdString(image->volume().description);
                disk = ", on " + std::string(1, letter) + ": (" + image->volume().description + ")";
            }
            // With --json nothing is printed per file, as stdout must hold the array alone.
            // Otherwise a line reads, for example, "C:\A.BMP: 129078 bytes, 320x400x8 logo, fits
            // the installed format (320x400x8), count 0 (no cycling), palette 256".
            if (!args.parser.isSet(json))
                std::printf("%s: %llu bytes, %s %s, %s, count %d%s, palette %d%s\n", file.c_str(),
                            static_cast<unsigned long long>(f.size), f.format.c_str(),
                            f.logoWidth ? "logo" : "bitmap, not a logo", fitting.c_str(), count,
                            count == 0 ? " (no cycling)" : "", f.paletteSize, disk.c_str());
        } catch (const FileError& e) {
            entry["error"] = QString::fromStdString(englishReason(e));
            entry["code"] = e.code();
            // Later files that succeed do not reset the status, so one bad file among several
            // still shows in the exit status.
            status = args.failure(file, e);
        }
        entries.append(entry);
    }
    // Printed once after the loop, so the output is one JSON document even when files failed. The
    // temporary QByteArray lives until fputs returns, which keeps constData valid.
    if (args.parser.isSet(json))
        std::fputs(QJsonDocument(entries).toJson(QJsonDocument::Indented).constData(), stdout);
    return status;
}

} // namespace tavirel
