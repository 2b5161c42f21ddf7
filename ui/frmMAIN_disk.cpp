// The Windows 95 disk, asked for at start where none was found.
#include "ui/frmMAIN.h"

#include "core/AppInfo.h"
#include "core/FileError.h"
#include "core/FileServices.h"
#include "core/Installation.h"
#include "ui/Dialogs.h"
#include "ui/DriveList.h"

#include <QCoreApplication>
#include <algorithm>

namespace tavirel {

// The first letter from C: on that names no drive: the disk must not hide one the user has.
char frmMAIN::letterForWindowsDisk() {
    const std::vector<DriveInfo> drives = fs_.Drives();
    for (char letter = 'C'; letter <= 'Y'; ++letter)
        if (std::none_of(drives.begin(), drives.end(),
                         [&](const DriveInfo& d) { return d.letter == letter; }))
            return letter;
    return 0;
}

// The question offers the drives that are there (the disk may be one already: a mounted VHD,
// a drive of the drive table) and, where the window has a free letter for it, a disk image or
// a folder to make one. A disk that holds no Windows 95 is refused with the reason, and the
// question comes again.
char frmMAIN::AskForWindowsDisk() {
    const std::string title = kAppTitle;
    const char letter = mapDisk_ ? letterForWindowsDisk() : 0;
    const auto offer = [&] {
        WindowsDiskOffer o;
        for (const DriveInfo& d : fs_.Drives())
            if (d.ready) o.drives.push_back(d);
        o.images = letter != 0;
        o.folders = o.images && mapsFolders_;
        return o;
    };
    if (offer().drives.empty() && letter == 0) {
        dialogs_.showMessage(
            QCoreApplication::translate("frmMAIN", "Windows 95 のディスクが見つかりません。\n"
                                                   "ディスクをドライブとして使えるようにしてから、"
                                                   "もう一度起動してください。")
                .toStdString(),
            title);
        return 0;
    }
    for (;;) {
        const WindowsDiskAnswer answer = dialogs_.chooseWindowsDisk(offer());
        char drive = answer.drive;
        QString shown = QStringLiteral("%1:").arg(QChar(drive));
        if (drive == 0) {
            if (answer.hostPath.empty() || letter == 0) return 0;
            shown = QString::fromStdString(answer.hostPath);
            try {
                mapDisk_(letter, answer.hostPath);
            } catch (const FileError& e) {
                // The reason the mapping gives (the format of an image that cannot be used) is
                // kept in the message.
                dialogs_.showMessage(
                    QCoreApplication::translate("frmMAIN", "%1 はディスクとして使えません。\n%2"
                                                           "（ErrCode=%3)")
                        .arg(shown, QString::fromStdString(e.what()), QString::number(e.code()))
                        .toStdString(),
                    title);
                continue;
            }
            drvPATH->fill(fs_);
            drive = letter;
        }
        if (HoldsWindows9x(fs_, drive)) return drive;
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
