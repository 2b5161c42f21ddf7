#include "ui/WindowsDiskQuestion.h"

#include "core/AppInfo.h"
#include "core/FileError.h"
#include "core/FileServices.h"
#include "core/Installation.h"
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

char WindowsDiskQuestion::ask() {
    const std::string title = kAppTitle;
    const char letter = mapDisk_ ? freeLetter() : 0;
    if (letter == 0) {
        dialogs_.showMessage(
            QCoreApplication::translate("frmMAIN", "Windows 95 のディスクが見つかりません。\n"
                                                   "ディスクをドライブとして使えるようにしてから、"
                                                   "もう一度起動してください。")
                .toStdString(),
            title);
        return 0;
    }
    for (;;) {
        const std::string chosen = dialogs_.chooseWindowsDisk();
        if (chosen.empty()) return 0;
        const QString shown = QString::fromLocal8Bit(chosen);
        try {
            mapDisk_(letter, chosen);
        } catch (const FileError& e) {
            // The reason the mapping gives (the format of an image that cannot be used) is
            // kept in the message.
            dialogs_.showMessage(
                QCoreApplication::translate("frmMAIN", "%1 はディスクとして使えません。\n%2"
                                                       "（ErrCode=%3)")
                    .arg(shown, QString::fromLocal8Bit(e.what()), QString::number(e.code()))
                    .toStdString(),
                title);
            continue;
        }
        browser_.fillDrives();
        if (holdsWindows9x(fs_, letter)) return letter;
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
