#include "Pictures.h"

#include "FileError.h"
#include "FileServices.h"

#include <QImageReader>
#include <QStringDecoder>

namespace tavirel {

QImage decodePicture(FileServices& fs, const std::string& path) {
    QImageReader reader(QString::fromLocal8Bit(fs.HostFile(path)));
    reader.setDecideFormatFromContent(true);
    QImage image = reader.read();
    if (image.isNull()) throw FileError(ErrCode::InvalidPicture, path);
    return image;
}

QString displayName(const std::string& bytes) {
    const QByteArray raw = QByteArray::fromStdString(bytes);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(raw);
    if (!utf8.hasError()) return text;
    QStringDecoder sjis("Shift_JIS", QStringDecoder::Flag::Stateless);
    if (sjis.isValid()) {
        text = sjis(raw);
        if (!sjis.hasError()) return text;
    }
    return QString::fromUtf8(raw); // replacement characters where it is neither
}

} // namespace tavirel
