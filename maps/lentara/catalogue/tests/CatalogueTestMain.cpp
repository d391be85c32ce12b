// Test program of the lens catalogue: runs inside the program's own application object.
#include "ErrorHandler.h"

#include <gtest/gtest.h>

int main(int argc, char **argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
    orvia::ui::OrviaApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
