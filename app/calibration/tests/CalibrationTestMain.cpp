// Test program of the calibration: runs inside the program's own application object.
#include "ErrorHandler.h"

#include <QLocale>

#include <gtest/gtest.h>

int main(int argc, char **argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
    orvia::ui::OrviaApplication app(argc, argv);
    // The program's number format: "." as decimal separator.
    QLocale::setDefault(QLocale::c());
    return RUN_ALL_TESTS();
}
