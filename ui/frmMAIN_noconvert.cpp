// A window without the picture converter: no drops, no 「画像から作成...」.
#include "ui/frmMAIN.h"

namespace tavirel {

void frmMAIN::setupConvertHooks() {}

bool frmMAIN::eventFilter(QObject* watched, QEvent* event) {
    return QWidget::eventFilter(watched, event);
}

} // namespace tavirel
