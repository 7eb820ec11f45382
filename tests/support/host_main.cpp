// Test main for binaries that use the host: the environment is isolated from
// the user's settings and the host is initialised on the test's main thread
// before any test runs, as dvhost's main does.
#include <gtest/gtest.h>

#include "TestEnvironment.h"
#include "core/Init.h"

int main(int argc, char** argv)
{
    IsolatedTestEnvironment environment;
    testing::InitGoogleTest(&argc, argv);
    dvhost::initialize();
    return RUN_ALL_TESTS();
}
