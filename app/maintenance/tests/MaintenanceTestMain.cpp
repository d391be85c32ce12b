// Test program of the maintenance windows: runs inside the program's own application object,
// so the general error handler is the one in force.
#include "ErrorHandler.h"

#include <gtest/gtest.h>

int main(int argc, char **argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
    orvia::ui::OrviaApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
