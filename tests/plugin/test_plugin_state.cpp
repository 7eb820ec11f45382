// The plug-in's state made fresh between test cases: every field is back at its
// value from when the library loaded, not only the ones a test happened to touch.
#include <gtest/gtest.h>

#include "plugin/PluginState.h"

namespace {

TEST(PluginStateReset, EveryFieldGoesBackToItsLoadValue)
{
    PluginState& s = pluginState;
    s.pumpRunning = 0;
    s.pumpStopping = true;
    s.motionPending = 1;
    s.idleCallbackId = 7;
    s.selectionCallbackId = 8;
    s.motion.reportCount = 3;
    s.motion.eulerSum = MVector(1, 2, 3);
    s.camera.position = MPoint(4, 5, 6);
    s.mode3D = 1;
    s.viewportCompensation = 1;
    s.cameraMode = true;
    s.vssMode = true;
    s.lockCycle = 2;
    s.undoEntryPending = true;
    s.undoEntryCount = 5;
    s.melQueue.push("print 1;");
    s.outputNode = reinterpret_cast<dravelinNode*>(&s);
    s.orbitPivot = MPoint(1, 1, 1);
    s.workReady.notify();
    s.handedBack.notify();

    s.resetToLoadState();

    EXPECT_EQ(s.pumpRunning.load(), 1);
    EXPECT_FALSE(s.pumpStopping.load());
    EXPECT_EQ(s.motionPending.load(), 0);
    EXPECT_EQ(s.idleCallbackId, 0u);
    EXPECT_EQ(s.selectionCallbackId, 0u);
    EXPECT_EQ(s.motion.reportCount, 0u);
    EXPECT_EQ(s.motion.eulerSum, MVector());
    EXPECT_EQ(s.camera.position, MPoint());
    EXPECT_EQ(s.mode3D.load(), 0);
    EXPECT_EQ(s.viewportCompensation.load(), 0);
    EXPECT_FALSE(s.cameraMode.load());
    EXPECT_FALSE(s.vssMode.load());
    EXPECT_EQ(s.lockCycle, 0);
    EXPECT_FALSE(s.undoEntryPending.load());
    EXPECT_EQ(s.undoEntryCount, 0);
    EXPECT_TRUE(s.melQueue.idle());
    EXPECT_EQ(s.outputNode, nullptr);
    EXPECT_EQ(s.orbitPivot, MPoint());
    // A wake-up left from the case before would end the next case's first wait early.
    EXPECT_FALSE(s.workReady.waitFor(0));
    EXPECT_FALSE(s.handedBack.waitFor(0));
}

} // namespace
