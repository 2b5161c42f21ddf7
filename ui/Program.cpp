#include "ui/Program.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <cstring>

namespace tavirel {

QString japaneseFontFamily() {
    // A family the system does not have sends the first text of every script (kana, kanji,
    // Latin, digits) through a fontconfig fallback search, some milliseconds each before the
    // window can first be painted; the stand-in is asked for by its own name instead. Decided
    // once, family by family: listing every family reads them all.
    static const QString family = [] {
        const QString windowsFont = QStringLiteral("ＭＳ Ｐゴシック");
        QFont::insertSubstitution(windowsFont, QStringLiteral("IPAPGothic"));
        const auto installed = [](const QString& name) {
            return !QFontDatabase::styles(name).isEmpty();
        };
        if (installed(windowsFont) || installed(QStringLiteral("MS PGothic"))) return windowsFont;
        for (const QString& standIn : QFont::substitutes(windowsFont))
            if (installed(standIn)) return standIn;
        return windowsFont;
    }();
    return family;
}

void useJapaneseFont() {
    QFont font(japaneseFontFamily());
    font.setPixelSize(12);
    QApplication::setFont(font);
}

bool userChoseStyle(int argc, char** argv) {
    if (!qEnvironmentVariableIsEmpty("QT_STYLE_OVERRIDE")) return true;
    for (int i = 1; i < argc; ++i)
        for (const char* option : {"-style", "--style"})
            if (std::strncmp(argv[i], option, std::strlen(option)) == 0 &&
                (argv[i][std::strlen(option)] == '\0' || argv[i][std::strlen(option)] == '='))
                return true;
    return false;
}

// The system colours of Windows 95: grey faces, navy selections.
QPalette windows95Palette() {
    QPalette p;
    const QColor face(0xC0, 0xC0, 0xC0);
    p.setColor(QPalette::Window, face);
    p.setColor(QPalette::Button, face);
    p.setColor(QPalette::WindowText, Qt::black);
    p.setColor(QPalette::ButtonText, Qt::black);
    p.setColor(QPalette::Text, Qt::black);
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::AlternateBase, face);
    p.setColor(QPalette::Light, Qt::white);
    p.setColor(QPalette::Midlight, QColor(0xDF, 0xDF, 0xDF));
    p.setColor(QPalette::Mid, QColor(0xA0, 0xA0, 0xA0));
    p.setColor(QPalette::Dark, QColor(0x80, 0x80, 0x80));
    p.setColor(QPalette::Shadow, Qt::black);
    p.setColor(QPalette::Highlight, QColor(0x00, 0x00, 0x80));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::ToolTipBase, QColor(0xFF, 0xFF, 0xE1));
    p.setColor(QPalette::ToolTipText, Qt::black);
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        p.setColor(QPalette::Disabled, role, QColor(0x80, 0x80, 0x80));
    return p;
}

void usePeriodLook() {
    if (QStyle* windows = QStyleFactory::create(QStringLiteral("Windows"))) {
        QApplication::setStyle(windows);
        QApplication::setPalette(windows95Palette());
    }
}

} // namespace tavirel
