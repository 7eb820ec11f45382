// The device link running in-process: the pump thread, the hand-over to the
// main thread, and the camera values the main thread publishes for it. The
// test is the host's main thread; it runs no idle pass unless it says so.
#include <chrono>
#include <cmath>
#include <mutex>
#include <numbers>
#include <thread>

#include <gtest/gtest.h>
#include <dvos.h>
#include <maya/MGlobal.h>
#include <maya/MString.h>
#include <quelmar_inject.h>

#include "PluginStateFixture.h"
#include "device/CameraSnapshot.h"
#include "device/DeviceLink.h"

namespace {

using Clock = std::chrono::steady_clock;

class DeviceLinkTest : public PluginStateTest {
protected:
    void SetUp() override
    {
        PluginStateTest::SetUp();
        // The built-in configuration: the inject source (the test environment hides the user's).
        startDeviceLink();
        ASSERT_TRUE(eventually([] { return qm_inject_pending() == 0 && qm_inject_targets() == 1; }));
    }
    void TearDown() override
    {
        EXPECT_TRUE(stopDeviceLink());
        PluginStateTest::TearDown();
    }

    template <typename Condition>
    static bool eventually(Condition done)
    {
        const auto deadline = Clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (Clock::now() >= deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
};

// Events behind a stored report wait in the device queue until the main thread
// has taken the report. Told apart without timing: a pump that honours the
// hand-over keeps waiting for the main thread (its waits run out, again and
// again), one that does not delivers the press at once.
TEST_F(DeviceLinkTest, APressBehindAPendingMotionWaitsForTheIdlePass)
{
    const qm_position motion{0.1, 0, 0, 0, 0, 0, 1};
    ASSERT_EQ(qm_inject_pose(&motion), QM_OK);
    ASSERT_TRUE(eventually([] { return qm_inject_pending() == 0; }));
    ASSERT_EQ(pluginState.motionPending.load(), 1);

    ASSERT_EQ(qm_inject_press(1), QM_OK); // 3DMODE
    const unsigned long timeoutsBefore = dvos::standin::signalTimeouts();
    // Two waits of the pump run out after the press was queued: it looked at the hand-over since, and held.
    ASSERT_TRUE(eventually(
        [&] { return qm_inject_pending() == 0 || dvos::standin::signalTimeouts() >= timeoutsBefore + 2; }));
    EXPECT_EQ(qm_inject_pending(), 1) << "the press was delivered while the motion was pending";
    EXPECT_EQ(pluginState.mode3D.load(), 0);

    // The idle pass takes the motion; then the press is delivered, and its MEL waits for the next pass.
    MGlobal::executeCommand("idle");
    ASSERT_TRUE(eventually([] { return qm_inject_pending() == 0; }));
    EXPECT_EQ(pluginState.mode3D.load(), 1);
}

} // namespace

// The snapshot's rotation is the camera's world rotation, not its inverse: a
// camera turned a quarter about y gives the quaternion (0, sin 45, 0, cos 45).
TEST_F(PluginStateTest, TheCameraSnapshotHoldsTheCamerasWorldRotationAndPlace)
{
    // The camera is put back afterwards: other tests of this binary look through it.
    const char* const channels[] = {"tx", "ty", "tz", "rx", "ry", "rz"};
    double before[6] = {};
    for (int i = 0; i < 6; ++i)
        ASSERT_TRUE(MGlobal::executeCommand(MString("getAttr persp.") + channels[i], before[i]));
    ASSERT_TRUE(MGlobal::executeCommand("setAttr persp.translate 1 2 3; setAttr persp.rotate 0 90 0;"));
    publishCameraSnapshot();
    CameraSnapshot snapshot;
    {
        std::lock_guard<std::mutex> lock(pluginState.motionMutex);
        snapshot = pluginState.camera;
    }
    const double h = std::sin(std::numbers::pi / 4);
    EXPECT_TRUE(snapshot.worldRotation.isEquivalent(MQuaternion(0, h, 0, h), 1e-9))
        << snapshot.worldRotation.x << " " << snapshot.worldRotation.y << " " << snapshot.worldRotation.z << " "
        << snapshot.worldRotation.w;
    EXPECT_TRUE(snapshot.position.isEquivalent(MPoint(1, 2, 3), 1e-9));
    for (int i = 0; i < 6; ++i) {
        MString restore = MString("setAttr persp.") + channels[i] + " ";
        restore += before[i];
        MGlobal::executeCommand(restore);
    }
}

// The snapshot is taken again only when the camera moved: a snapshot overwritten
// behind its back survives a publish while the camera stands still, and is put
// right once the camera (or a parent above it) moves.
TEST_F(PluginStateTest, TheCameraSnapshotIsRetakenOnlyWhenTheCameraMoves)
{
    const CameraSnapshot marker{MPoint(-7, -7, -7), MQuaternion(0, 0, 1, 0)};
    auto published = [] {
        std::lock_guard<std::mutex> lock(pluginState.motionMutex);
        return pluginState.camera;
    };
    auto overwrite = [&] {
        std::lock_guard<std::mutex> lock(pluginState.motionMutex);
        pluginState.camera = marker;
    };
    ASSERT_TRUE(MGlobal::executeCommand("createNode transform -n rig; lookThru persp;"));
    publishCameraSnapshot();
    overwrite();
    publishCameraSnapshot();
    EXPECT_TRUE(published().position.isEquivalent(marker.position)) << "an unmoved camera is not taken again";
    double tx = 0;
    ASSERT_TRUE(MGlobal::executeCommand("getAttr persp.tx", tx));
    MString move("setAttr persp.tx ");
    move += tx + 1;
    ASSERT_TRUE(MGlobal::executeCommand(move));
    publishCameraSnapshot();
    EXPECT_NEAR(published().position.x, tx + 1, 1e-9) << "a moved camera is taken again";
    // Moved only by a parent: its world rotation changes, its own translation not.
    ASSERT_TRUE(MGlobal::executeCommand("parent -r persp rig; setAttr rig.ry 90"));
    overwrite();
    publishCameraSnapshot();
    EXPECT_FALSE(published().worldRotation.isEquivalent(marker.worldRotation, 1e-9));
    ASSERT_TRUE(MGlobal::executeCommand("setAttr rig.ry 0; parent -w persp; delete rig"));
    MString back("setAttr persp.tx ");
    back += tx;
    ASSERT_TRUE(MGlobal::executeCommand(back));
    publishCameraSnapshot();
}
