#pragma once

#include <QString>
#include <QStringList>

namespace tavirel {

// Qt's image readers report damage as a warning and still return a picture: libjpeg's
// "Premature end of JPEG file" comes with an image whose missing part is grey. While a
// DecodeWarnings lives, the warnings of Qt's image readers on its thread are kept in it
// instead of reaching the log, and damaged() says whether one of them means the pixels are
// not all the file's own. Warnings on other threads, and other messages, go where they went.
class DecodeWarnings {
public:
    DecodeWarnings();
    ~DecodeWarnings();
    DecodeWarnings(const DecodeWarnings&) = delete;
    DecodeWarnings& operator=(const DecodeWarnings&) = delete;

    bool damaged() const { return damaged_; }
    const QStringList& messages() const { return messages_; }

    // Takes one warning of a reader.
    void keep(const QString& message);

    // Whether a reader's warning says the data ended early or is corrupt.
    static bool meansDamage(const QString& message);

private:
    DecodeWarnings* outer_ = nullptr;
    QStringList messages_;
    bool damaged_ = false;
};

} // namespace tavirel
