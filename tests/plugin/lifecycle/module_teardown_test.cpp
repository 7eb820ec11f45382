// What the loaded module does to the process around it: it takes the device
// library's keyboard handling while loaded, and an unload or an exit leaves no
// thread of its own running and no event handled into state that is gone.
#include <atomic>
#include <cstdlib>
#include <thread>

#include <gtest/gtest.h>
#include <dvos.h>
#include <maya/MGlobal.h>
#include <quelmar.h>
#include <quelmar_inject.h>

TEST(PluginModule, HoldsTheKeyboardHandlingWhileLoaded)
{
    ASSERT_EQ(qm_keyboard_win32_installed(), 0);
    ASSERT_TRUE(MGlobal::executeCommand("loadPlugin dravelinNode;"));
    EXPECT_EQ(qm_keyboard_win32_installed(), 1) << "installed for the process";
    ASSERT_TRUE(MGlobal::executeCommand("unloadPlugin dravelinNode;"));
    EXPECT_EQ(qm_keyboard_win32_installed(), 0);
}

// An unload waits for the device thread itself to end, not only for it to
// handle the stop event: the thread is held on its way out, so one that was
// let go (detached) would still be running when the unload returns.
TEST(PluginModule, UnloadWaitsForTheDeviceThreadToEnd)
{
    const int before = dvos::standin::runningThreads();
    dvos::standin::setThreadExitDelayMs(300);
    ASSERT_TRUE(MGlobal::executeCommand("loadPlugin dravelinNode;"));
    EXPECT_EQ(dvos::standin::runningThreads(), before + 1);
    ASSERT_TRUE(MGlobal::executeCommand("unloadPlugin dravelinNode;"));
    EXPECT_EQ(dvos::standin::runningThreads(), before);
    dvos::standin::setThreadExitDelayMs(0);
}

// A host that exits without unloading while the controller's buttons keep
// coming: the device is stopped before the plug-in's state goes, so no event
// is handled into freed state (the address sanitizer build sees any that is).
TEST(PluginModule, ExitingWhileButtonsArriveLeavesCleanly)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            if (!MGlobal::executeCommand("loadPlugin dravelinNode; createNode dravelin;")) std::exit(3);
            std::atomic<bool> started{false};
            // Runs on through the exit; it stops when no device takes its events any more.
            std::thread([&started] {
                const qm_position step{0.01, 0, 0, 0, 0, 0, 1};
                for (int i = 0;; ++i) {
                    // LOCK and COMP3D queue MEL for the main thread, which is exiting.
                    if (qm_inject_press(i % 2 ? 2 : 3) == QM_ERR_STATE) return;
                    qm_inject_release(3);
                    qm_inject_pose(&step);
                    started = true;
                }
            }).detach();
            while (!started) std::this_thread::yield();
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}
