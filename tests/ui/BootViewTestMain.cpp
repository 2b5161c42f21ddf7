#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// One QApplication for the boot view's tests, offscreen with two screens side by side: a 4:3
// one and a 16:9 one, so that a test can see which screen the view takes and its borders.
int main(int argc, char* argv[]) {
#ifdef _WIN32
    // The platform's options are split at colons, a drive's too: the file is named from the
    // current folder.
    QTemporaryDir dir(QStringLiteral("boot-view-screens-XXXXXX"));
    const QString config = QDir::current().relativeFilePath(dir.filePath("screens.json"));
#else
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("screens.json"));
#endif
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly)) return 1;
    file.write(R"({"screens": [
        {"name": "first", "x": 0, "y": 0, "width": 1024, "height": 768, "logicalDpi": 96, "dpr": 1},
        {"name": "second", "x": 1024, "y": 0, "width": 1280, "height": 720, "logicalDpi": 96, "dpr": 1}
    ]})");
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(config));
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
