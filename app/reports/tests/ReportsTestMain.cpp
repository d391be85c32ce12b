// Test program of the reports: runs the tests inside the program's own application object,
// so the general error handler is the one in force.
#include "ErrorHandler.h"

#include <gtest/gtest.h>

int main(int argc, char **argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the tests (CTest does it before running them) needs no application object.
    if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
    orvia::ui::OrviaApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
