#include "Dialogs.h"
#include "Module1.h"
#include "PosixFileServices.h"
#include "frmMAIN.h"

#include <QApplication>
#include <QFont>

// Japanese text is drawn with IPA P Gothic, the free stand-in for the Windows font.
static void useJapaneseFont() {
    QFont::insertSubstitution(QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic"));
    QFont font(QStringLiteral("ＭＳ Ｐゴシック"));
    font.setPixelSize(12);
    QApplication::setFont(font);
}

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    useJapaneseFont();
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
