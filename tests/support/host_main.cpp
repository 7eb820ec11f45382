// Test main for binaries that use the host: the host is initialised on the
// test's main thread before any test runs, as dvhost's main does.
#include <gtest/gtest.h>

#include "core/Init.h"

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    dvhost::initialize();
    return RUN_ALL_TESTS();
}
