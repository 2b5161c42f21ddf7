#include "ui/WindowsDiskQuestion.h"

#include "core/AppInfo.h"
#include "core/Installation.h"
#include "files/FileError.h"
#include "files/FileServices.h"
#include "ui/Browser.h"
#include "ui/Dialogs.h"

#include <QCoreApplication>
#include <algorithm>

namespace tavirel {

WindowsDiskQuestion::WindowsDiskQuestion(FileServices& fs, Dialogs& dialogs, Browser& browser)
    : fs_(fs), dialogs_(dialogs), browser_(browser) {}

// The first letter from C: on that names no drive: the disk must not hide one the user has.
char WindowsDiskQuestion::freeLetter() {
    const std::vector<DriveInfo> drives = fs_.Drives();
    for (char letter = 'C'; letter <= 'Y'; ++letter)
        if (std::none_of(drives.begin(), drives.end(),
                         [&](const DriveInfo& d) { return d.letter == letter; }))
            return letter;
    return 0;
}

// The question offers the drives that are there (the disk may be one already: a mounted VHD,
// a drive far down the alphabet, one whose LOGO.SYS was never made) and, where the window can
// give a free letter, a disk image or a folder to become one. A disk that holds no Windows 95
// is refused with the reason, and the question comes again.
WindowsDiskOffer WindowsDiskQuestion::offer(char letter, bool notFound) {
    WindowsDiskOffer offer;
    for (const DriveInfo& d : fs_.Drives())
        if (d.ready) offer.drives.push_back(d);
    // A drive is chosen for the user only where it holds a Windows 95.
    offer.preselected = windows9xDriveAmong(fs_, offer.drives);
    offer.images = letter != 0;
    offer.folders = offer.images && mapsFolders_;
    offer.notFound = notFound;
    return offer;
}

char WindowsDiskQuestion::ask(std::string& remembered, bool notFound) {
    const std::string title = kAppTitle;
    const char letter = mapDisk_ ? freeLetter() : 0;
    if (offer(letter, notFound).drives.empty() && letter == 0) {
        dialogs_.showMessage(
            QCoreApplication::translate("frmMAIN", "Windows 95 のディスクが見つかりません。\n"
                                                   "ディスクをドライブとして使えるようにしてから、"
                                                   "もう一度起動してください。")
                .toStdString(),
            title);
        return 0;
    }
    for (;;) {
        const WindowsDiskAnswer answer = dialogs_.chooseWindowsDisk(offer(letter, notFound));
        char drive = answer.drive;
        QString shown = QStringLiteral("%1:").arg(QChar(drive));
        if (drive == 0) {
            if (answer.hostPath.empty() || letter == 0) return 0;
            shown = QString::fromStdString(answer.hostPath);
            try {
                mapDisk_(letter, answer.hostPath);
            } catch (const FileError& e) {
                // The reason the mapping gives (the format of an image that cannot be used) is
                // kept in the message, in the window's language; the message names the file.
                const QString reason =
                    QString::fromStdString(e.causeAfterPath([](const char* text) {
                        return QCoreApplication::translate("core", text).toStdString();
                    }));
                const QString code = QString::number(e.code());
                dialogs_.showMessage(
                    (reason.isEmpty()
                         ? QCoreApplication::translate(
                               "frmMAIN", "%1 はディスクとして使えません。（ErrCode=%2)")
                               .arg(shown, code)
                         : QCoreApplication::translate("frmMAIN",
                                                       "%1 はディスクとして使えません。\n%2"
                                                       "（ErrCode=%3)")
                               .arg(shown, reason, code))
                        .toStdString(),
                    title);
                continue;
            }
            browser_.fillDrives();
            drive = letter;
            remembered = std::string{letter, '='} + answer.hostPath;
        } else {
            remembered = std::string{drive, ':'};
        }
        if (holdsWindows9x(fs_, drive)) return drive;
        dialogs_.showMessage(QCoreApplication::translate(
                                 "frmMAIN",
                                 "%1 には Windows 95 が見つかりません。\n"
                                 "LOGO.SYS、MSDOS.SYS、WINDOWS\\LOGOW.SYS のどれもありません。")
                                 .arg(shown)
                                 .toStdString(),
                             title);
    }
}

} // namespace tavirel
