// The program as app/main.cpp starts it, on the program directory given; it reports its peak
// memory and ends as soon as the shown window is idle.
#include "bench/BenchUtil.h"
#include "core/Module1.h"
#include "core/posix/PosixFileServices.h"
#include "ui/Dialogs.h"
#include "ui/Program.h"
#include "ui/frmMAIN.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    tavirel::usePeriodLook();
    tavirel::useJapaneseFont();
    tavirel::PosixFileServices files(argc > 1 ? argv[1]
                                              : tavirel::PosixFileServices::executableDirectory());
    tavirel::Module1 module1;
    tavirel::QtDialogs dialogs;
    tavirel::frmMAIN window(files, module1, dialogs);
    window.Form_Load();
    window.show();
    QTimer::singleShot(0, [] {
        std::printf("idle-at %.3f peak-kb %ld\n", tavirel::bench::wallClockMs(),
                    tavirel::bench::peakKb());
        std::fflush(stdout);
        QCoreApplication::exit(0);
    });
    return app.exec();
}
