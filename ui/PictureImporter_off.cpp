// A window without the picture converter: no drops, no 「画像から作成...」.
#include "ui/PictureImporter.h"

#include "core/Session.h"

namespace tavirel {

PictureImporter::PictureImporter(Session& session, Dialogs& dialogs, WindowState& state,
                                 Browser& browser, HandlerGate& gate, Controls controls)
    : session_(session), fs_(session.files()), dialogs_(dialogs), state_(state), browser_(browser),
      gate_(gate), c_(controls) {}

// Without the converter a picture cannot become a logo; the command line says so before.
void PictureImporter::openPictures(const QStringList&) {}

bool PictureImporter::eventFilter(QObject* watched, QEvent* event) {
    return QObject::eventFilter(watched, event);
}

} // namespace tavirel
