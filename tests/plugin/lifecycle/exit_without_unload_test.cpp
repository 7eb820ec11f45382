// A host that ends without unloading the plug-in (a crash handler's exit, a
// test binary) must still be able to exit: the device thread may not keep the
// process waiting in the module's teardown.
#include <cstdlib>

#include <gtest/gtest.h>

#include <maya/MGlobal.h>

TEST(PluginLifecycle, AProcessThatNeverUnloadsThePlugInStillExits)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            if (!MGlobal::executeCommand("loadPlugin dravelinNode; createNode dravelin;")) std::exit(3);
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}
