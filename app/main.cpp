#include "core/Module1.h"
#include "core/PosixFileServices.h"
#include "ui/Dialogs.h"
#include "ui/Program.h"
#include "ui/frmMAIN.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    const bool ownStyle = tavirel::userChoseStyle(argc, argv);
    QApplication app(argc, argv);
    if (!ownStyle) tavirel::usePeriodLook();
    tavirel::useJapaneseFont();
    tavirel::PosixFileServices files;
    tavirel::Module1 module1;
    tavirel::QtDialogs dialogs;
    tavirel::frmMAIN window(files, module1, dialogs);
    dialogs.setParent(&window);
    window.setOnEnd([] { QCoreApplication::exit(0); });
    window.Form_Load();
    if (window.programEnded()) return 0;
    window.show();
    return app.exec();
}
