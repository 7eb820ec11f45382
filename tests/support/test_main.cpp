// Test main for binaries that do not use the host: the environment is
// isolated from the user's settings before any test runs.
#include <gtest/gtest.h>

#include "TestEnvironment.h"

int main(int argc, char** argv)
{
    IsolatedTestEnvironment environment;
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
