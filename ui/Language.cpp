#include "ui/Language.h"

#include "ui/Program.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFont>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QStringList>
#include <QTranslator>
#include <cstdlib>
#include <string_view>

namespace tavirel {

namespace {

// A locale or language text names English when its language code is "en": "en", "en_GB",
// "en-US", "en.UTF-8", "en@euro", or "en" first in a LANGUAGE list.
bool namesEnglish(std::string_view value) {
    if (value.substr(0, 2) != "en") return false;
    return value.size() == 2 || std::string_view("_-.@:").find(value[2]) != std::string_view::npos;
}

} // namespace

std::string processEnvironment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

Language chooseLanguage(int argc, const char* const* argv, const Environment& environment) {
    std::string chosen;
    bool onCommandLine = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--") break; // what follows is not an option
        if (arg == "--lang" && i + 1 < argc) {
            chosen = argv[++i];
            onCommandLine = true;
        } else if (arg.substr(0, 7) == "--lang=") {
            chosen = arg.substr(7);
            onCommandLine = true;
        }
    }
    // The flag, not an empty chosen, tells whether the option was given: "--lang=" leaves chosen
    // empty and still means Japanese, while a final "--lang" without a value counts as not given.
    if (!onCommandLine)
        for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
            // The search stops at the first non-empty value, whatever it names: LC_ALL=C gives
            // Japanese even with LANG=en_GB.
            chosen = environment(name);
            if (!chosen.empty()) break;
        }
    return namesEnglish(chosen) ? Language::English : Language::Japanese;
}

bool loadTranslation(QTranslator& translator, Language language) {
    if (language != Language::English) return false;
    return translator.load(QStringLiteral(":/i18n/tavirel_en.qm"));
}

QString inLanguage(Language language, const char* context, const char* japanese) {
    QTranslator translator;
    if (loadTranslation(translator, language)) {
        const QString text = translator.translate(context, japanese);
        if (!text.isEmpty()) return text;
    }
    return QString::fromUtf8(japanese);
}

bool loadQtTranslation(QTranslator& translator, Language language) {
    if (language != Language::Japanese) return false;
    return translator.load(QStringLiteral(":/i18n/qtbase_ja.qm")) ||
           translator.load(QStringLiteral("qtbase_ja.qm"),
                           QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

Language windowLanguage() {
    // The English translation gives the language's name as its own.
    return QCoreApplication::translate("Language", "日本語") == QString::fromUtf8("日本語")
               ? Language::Japanese
               : Language::English;
}

QFont englishFont() {
    // Decided once, family by family, as the Japanese one is: listing every family reads them
    // all. The sizes are those at which the English captions fit the form.
    static const QFont font = [] {
        struct Face {
            const char* family;
            int pixels;
        };
        // clang-format off
        const Face faces[] = {
            {"Arial",           12},  // Windows
            {"Liberation Sans", 12},  // Arial's measures, on Linux
            {"Tahoma",          12},  // Wine's own
            {"DejaVu Sans",     11},  // wider: a size smaller
        };
        // clang-format on
        const Face* chosen = &faces[0];
        for (const Face& face : faces)
            if (!QFontDatabase::styles(QString::fromLatin1(face.family)).isEmpty()) {
                chosen = &face;
                break;
            }
        QFont english;
        english.setFamilies({QString::fromLatin1(chosen->family), japaneseFontFamily()});
        english.setPixelSize(chosen->pixels);
        return english;
    }();
    return font;
}

void useEnglishFont() {
    QApplication::setFont(englishFont());
}

void useLanguage(Language language) {
    for (const auto load : {loadTranslation, loadQtTranslation}) {
        auto* translator = new QTranslator(QCoreApplication::instance());
        if (load(*translator, language))
            QCoreApplication::installTranslator(translator);
        else
            delete translator;
    }
    if (language == Language::English) useEnglishFont();
}

} // namespace tavirel
