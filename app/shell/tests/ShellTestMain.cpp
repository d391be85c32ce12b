// Test program of the shell: runs the tests inside the program's own application object,
// so the general error handler is the one in force.
#include "ErrorHandler.h"

#include <gtest/gtest.h>

int main(int argc, char **argv) {
    orvia::ui::OrviaApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
