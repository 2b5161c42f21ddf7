// A window without the picture converter: no drops, no 「画像から作成...」.
#include "ui/PictureImporter.h"

namespace tavirel {

PictureImporter::PictureImporter(FileServices& fs, Module1& m, Dialogs& dialogs,
                                 Lifecycle& lifecycle, WindowState& state, Browser& browser,
                                 HandlerGate& gate, Controls controls)
    : fs_(fs), m_(m), dialogs_(dialogs), lifecycle_(lifecycle), state_(state), browser_(browser),
      gate_(gate), c_(controls) {}

// Without the converter a picture cannot become a logo; the command line says so before.
void PictureImporter::openPictures(const QStringList&) {}

bool PictureImporter::eventFilter(QObject* watched, QEvent* event) {
    return QObject::eventFilter(watched, event);
}

} // namespace tavirel
