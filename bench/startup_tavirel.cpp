// The program as app/main.cpp starts it, on the program directory given, up to its first
// paint; it reports its peak memory then and ends.
#include "bench/FirstPaint.h"
#include "core/Session.h"
#include "files/posix/PosixFileServices.h"
#include "pictures/DrivePictures.h"
#include "ui/Dialogs.h"
#include "ui/Program.h"
#include "ui/frmMAIN.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    tavirel::usePeriodLook();
    tavirel::useJapaneseFont();
    tavirel::PosixFileServices files(argc > 1 ? argv[1]
                                              : tavirel::PosixFileServices::executableDirectory());
    tavirel::Session session(files, tavirel::decodedWidth(files));
    tavirel::QtDialogs dialogs;
    tavirel::frmMAIN window(session, dialogs);
    new tavirel::bench::FirstPaint(window);
    window.Form_Load();
    window.show();
    return app.exec();
}
