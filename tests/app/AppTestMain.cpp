#include <QGuiApplication>
#include <gtest/gtest.h>

// One application for the whole test program, offscreen: the command line read in this
// process reads pictures and fonts as the program does. The built program the tests run has
// neither a display nor QT_QPA_PLATFORM.
int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
