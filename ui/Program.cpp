#include "ui/Program.h"

#include <QApplication>
#include <QFont>

namespace tavirel {

void useJapaneseFont() {
    QFont::insertSubstitution(QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic"));
    QFont font(QStringLiteral("ＭＳ Ｐゴシック"));
    font.setPixelSize(12);
    QApplication::setFont(font);
}

} // namespace tavirel
