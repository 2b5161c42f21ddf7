#include "ui/TextScreenFont.h"

#include <QFile>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QStringList>

namespace tavirel {

QString textScreenFontFamily() {
    static const QString family = [] {
        const QString carried = QStringLiteral("IPAGothic");
        if (!QFontDatabase::styles(carried).isEmpty()) return carried;
        // Qt's offscreen platform on Windows reads lib\fonts by itself; the window's platform
        // reads only the system's fonts, and is handed the carried one for the run.
        const QString file =
            QLibraryInfo::path(QLibraryInfo::LibrariesPath) + QStringLiteral("/fonts/ipag.ttf");
        if (QFile::exists(file))
            if (const int id = QFontDatabase::addApplicationFont(file); id >= 0)
                for (const QString& name : QFontDatabase::applicationFontFamilies(id)) return name;
        const QStringList japanese = QFontDatabase::families(QFontDatabase::Japanese);
        for (const QString& name : japanese)
            if (QFontDatabase::isFixedPitch(name)) return name;
        if (!japanese.isEmpty()) return japanese.first();
        return QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    }();
    return family;
}

} // namespace tavirel
