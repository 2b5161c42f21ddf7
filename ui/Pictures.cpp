/*
 * Decodes a file name's bytes by trial: each decoder's error flag decides whether the next one is
 * tried.
 */
#include "ui/Pictures.h"

#include <QStringDecoder>

namespace tavirel {

QString displayName(const std::string& bytes) {
    const QByteArray raw = QByteArray::fromStdString(bytes);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(raw);
    if (!utf8.hasError()) return text;
    QStringDecoder sjis("Shift_JIS", QStringDecoder::Flag::Stateless);
    // Qt may have no Shift_JIS codec; the name then falls through to the last return.
    if (sjis.isValid()) {
        text = sjis(raw);
        if (!sjis.hasError()) return text;
    }
    return QString::fromUtf8(raw); // replacement characters where it is neither
}

} // namespace tavirel
