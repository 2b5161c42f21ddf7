#include "ui/Program.h"

#include <QApplication>
#include <gtest/gtest.h>

// One QApplication for the whole test program, offscreen, with the program's look and font.
int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    tavirel::usePeriodLook();
    tavirel::useJapaneseFont();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
