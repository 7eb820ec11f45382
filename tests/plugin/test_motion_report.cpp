// The last motion the handler hands to direct manipulation: compensation and
// gains act on it, never on the sums the outputs publish.
#include <cmath>
#include <limits>
#include <mutex>
#include <numbers>

#include <gtest/gtest.h>
#include <maya/MQuaternion.h>
#include <maya/MVector.h>
#include <quelmar.h>

#include "PluginStateFixture.h"
#include "device/DeviceEventHandler.h"

namespace {

// Rotations pass through sines, cosines and square roots, so results are compared within a margin
// and not exactly.
constexpr double kTolerance = 1e-9;

void expectVector(const MVector& actual, const MVector& expected)
{
    EXPECT_NEAR(actual.x, expected.x, kTolerance);
    EXPECT_NEAR(actual.y, expected.y, kTolerance);
    EXPECT_NEAR(actual.z, expected.z, kTolerance);
}

// Compares component by component and prints both quaternions, as a bare false would not show what
// differs.
void expectRotation(const MQuaternion& actual, const MQuaternion& expected)
{
    EXPECT_TRUE(actual.isEquivalent(expected, kTolerance))
        << "got (" << actual.x << ", " << actual.y << ", " << actual.z << ", " << actual.w << "), expected ("
        << expected.x << ", " << expected.y << ", " << expected.z << ", " << expected.w << ")";
}

// Together with rotationOf and pose, this converts between the device's flat seven-number report
// and Maya's types. The quaternion order is x, y, z, w on both sides.
MVector translationOf(const qm_position& p) { return MVector(p.tx, p.ty, p.tz); }
MQuaternion rotationOf(const qm_position& p) { return MQuaternion(p.qx, p.qy, p.qz, p.qw); }

// Leaving out the rotation gives the identity quaternion, a report that only translates.
qm_position pose(const MVector& t, const MQuaternion& q = MQuaternion())
{
    return qm_position{t.x, t.y, t.z, q.x, q.y, q.z, q.w};
}

// Each event is handled as the device thread hands it over: after the idle pass
// has consumed the report before it (the handler waits for that pass).
void send(int32_t type, void* data = nullptr)
{
    // A report left pending would make the handler wait for an idle pass, and no test here runs
    // one.
    pluginState.motionPending = 0;
    handleDeviceEvent(&pluginState.device, type, data);
}

// Takes the report by value because the handler writes its result back into it; the caller's own
// pose stays as it was.
void sendMotion(qm_position report) { send(QM_EVENT_MOTION, &report); }

// Call it after a reset, not before: QM_EVENT_RESET puts all gains back to 1.
void setGains(const MVector& translate, const MVector& rotate)
{
    std::lock_guard<std::mutex> lock(pluginState.motionMutex);
    pluginState.motion.translateGain = translate;
    pluginState.motion.rotateGain = rotate;
}

using MotionReportTest = PluginStateTest;

// Until a reset the gains are zero, so lastMotion comes out as no translation and no rotation.
// lastTranslation and lastRotation are stored before the gains apply and hold the full report. The
// report still counts as pending for the main thread.
TEST_F(MotionReportTest, BeforeTheFirstResetTheGainsLeaveNoMotion)
{
    // The constructor takes an angle in radians and then the axis.
    MQuaternion turn(0.4, MVector(0.0, 0.0, 1.0));
    sendMotion(pose(MVector(1.0, 2.0, 3.0), turn));

    MotionState m = motion();
    expectVector(translationOf(m.lastMotion), MVector(0.0, 0.0, 0.0));
    expectRotation(rotationOf(m.lastMotion), MQuaternion());
    // Before the gains the motion is whole.
    expectVector(m.lastTranslation, MVector(1.0, 2.0, 3.0));
    expectRotation(m.lastRotation, turn);
    EXPECT_EQ(pluginState.motionPending.load(), 1);
}

// The first reset opens the gains and the motion fills every sum. Mixed gains are then set so that
// the second reset has something to restore. It clears poseSum and eulerSum, while translateSum01
// keeps 0.25 and eulerSum01 keeps the 0.3 turn about x.
TEST_F(MotionReportTest, ResetFreesEveryAxisAndRestartsOnlyTheUnboundedSums)
{
    send(QM_EVENT_RESET);
    sendMotion(pose(MVector(0.25, 0.0, 0.0), MQuaternion(0.3, MVector(1.0, 0.0, 0.0))));
    setGains(MVector(0.0, 1.0, 0.0), MVector(1.0, 0.0, 1.0));

    send(QM_EVENT_RESET);

    MotionState m = motion();
    expectVector(m.translateGain, MVector(1.0, 1.0, 1.0));
    expectVector(m.rotateGain, MVector(1.0, 1.0, 1.0));
    expectVector(translationOf(m.poseSum), MVector(0.0, 0.0, 0.0));
    expectRotation(rotationOf(m.poseSum), MQuaternion());
    expectVector(m.eulerSum, MVector(0.0, 0.0, 0.0));
    expectVector(m.translateSum01, MVector(0.25, 0.0, 0.0));
    expectVector(m.eulerSum01, MVector(0.3, 0.0, 0.0));
}

// One report with its gains, and the lastMotion expected from them. The values before the gains
// need no fields of their own, as they must equal the input.
struct GainCase {
    const char* name;
    MVector translateGain;
    MVector rotateGain;
    MVector translation;
    MQuaternion rotation;
    MVector expectedTranslation;
    MQuaternion expectedRotation;
};

class GainTest : public PluginStateTest, public testing::WithParamInterface<GainCase> {};

// The same report is checked at three stages: lastMotion after the gains, lastTranslation and
// lastRotation before them, and poseSum, which never sees them. Compensation is off, so the last
// two must equal the input.
TEST_P(GainTest, GainsShapeTheLastMotionOnly)
{
    const GainCase& c = GetParam();
    send(QM_EVENT_RESET);
    // Has to follow the reset, which would overwrite these gains with 1.
    setGains(c.translateGain, c.rotateGain);

    sendMotion(pose(c.translation, c.rotation));

    MotionState m = motion();
    expectVector(translationOf(m.lastMotion), c.expectedTranslation);
    expectRotation(rotationOf(m.lastMotion), c.expectedRotation);
    expectVector(m.lastTranslation, c.translation);
    expectRotation(m.lastRotation, c.rotation);
    // The sums take the raw report.
    expectVector(translationOf(m.poseSum), c.translation);
    expectRotation(rotationOf(m.poseSum), c.rotation);
}

// Makes (kSqrtHalf, kSqrtHalf, 0) an axis of length 1, halfway between x and y.
const double kSqrtHalf = std::sqrt(0.5);

// Translation is multiplied per axis: (1, 2, 3) with gains (1, 0, 1) gives (1, 0, 3). For rotation
// the gains act on the axis: (0.707, 0.707, 0) with y locked leaves (0.707, 0, 0), which is
// brought back to length 1 as (1, 0, 0) with the angle still 0.4. With all axes locked, or no
// rotation to begin with, no axis is left to scale to length 1, and the result must be the
// identity and not a division by zero.
INSTANTIATE_TEST_SUITE_P(
    Cases, GainTest,
    testing::Values(
        GainCase{"all_free", {1, 1, 1}, {1, 1, 1}, {1, 2, 3}, MQuaternion(0.5, MVector(0, 1, 0)), {1, 2, 3},
                 MQuaternion(0.5, MVector(0, 1, 0))},
        GainCase{"translation_y_locked", {1, 0, 1}, {1, 1, 1}, {1, 2, 3}, MQuaternion(), {1, 0, 3}, MQuaternion()},
        // A locked axis drops out of the rotation's axis; the angle is kept.
        GainCase{"rotation_y_locked", {1, 1, 1}, {1, 0, 1}, {0, 0, 0},
                 MQuaternion(0.4, MVector(kSqrtHalf, kSqrtHalf, 0)), {0, 0, 0}, MQuaternion(0.4, MVector(1, 0, 0))},
        GainCase{"rotation_all_locked", {1, 1, 1}, {0, 0, 0}, {0, 0, 0}, MQuaternion(0.4, MVector(0, 0, 1)),
                 {0, 0, 0}, MQuaternion()},
        GainCase{"no_rotation_stays_identity", {1, 1, 1}, {0, 1, 0}, {0, 0, 0}, MQuaternion(), {0, 0, 0},
                 MQuaternion()}),
    [](const testing::TestParamInfo<GainCase>& param) { return param.param.name; });

// The camera's world rotation is applied to the translation and to the rotation's axis; the angle
// of 0.3 does not change. After the reset all gains are 1, so lastMotion equals the compensated
// values.
TEST_F(MotionReportTest, CompensationTurnsTheMotionIntoTheCameraFrame)
{
    send(QM_EVENT_RESET);
    {
        // Stands in for the main thread publishing its camera snapshot, under the mutex that
        // guards it.
        std::lock_guard<std::mutex> lock(pluginState.motionMutex);
        pluginState.camera.position = MPoint(5.0, 6.0, 7.0);
        pluginState.camera.worldRotation = MQuaternion(std::numbers::pi / 2, MVector(0.0, 1.0, 0.0));
    }
    pluginState.viewportCompensation = 1;

    sendMotion(pose(MVector(1.0, 0.0, 0.0), MQuaternion(0.3, MVector(1.0, 0.0, 0.0))));

    // A quarter turn about y takes +x to -z.
    MotionState m = motion();
    expectVector(m.lastTranslation, MVector(0.0, 0.0, -1.0));
    expectRotation(m.lastRotation, MQuaternion(0.3, MVector(0.0, 0.0, -1.0)));
    expectVector(translationOf(m.lastMotion), MVector(0.0, 0.0, -1.0));
    expectRotation(rotationOf(m.lastMotion), MQuaternion(0.3, MVector(0.0, 0.0, -1.0)));
    // The camera position is handed over along with the motion, so both belong to the same report.
    EXPECT_TRUE(m.cameraPosition.isEquivalent(MPoint(5.0, 6.0, 7.0)));
    // The sums stay in the controller's frame.
    expectVector(translationOf(m.poseSum), MVector(1.0, 0.0, 0.0));
}

// The camera is turned as in the test before but compensation stays off, so +x must remain +x and
// not become -z.
TEST_F(MotionReportTest, WithoutCompensationTheCameraRotationIsNotUsed)
{
    send(QM_EVENT_RESET);
    {
        std::lock_guard<std::mutex> lock(pluginState.motionMutex);
        pluginState.camera.worldRotation = MQuaternion(std::numbers::pi / 2, MVector(0.0, 1.0, 0.0));
    }

    sendMotion(pose(MVector(1.0, 0.0, 0.0)));

    expectVector(motion().lastTranslation, MVector(1.0, 0.0, 0.0));
}

// Goes through send and not sendMotion, whose copy would hide the change. With x locked, (4, 5, 6)
// comes back to the caller as (0, 5, 6).
TEST_F(MotionReportTest, TheHandlerWritesTheProcessedMotionBackIntoTheReport)
{
    send(QM_EVENT_RESET);
    setGains(MVector(0.0, 1.0, 1.0), MVector(1.0, 1.0, 1.0));
    qm_position report = pose(MVector(4.0, 5.0, 6.0));

    send(QM_EVENT_MOTION, &report);

    expectVector(translationOf(report), MVector(0.0, 5.0, 6.0));
}

// A NaN added to a running sum would stay there for good. The sum goes 0.5, then NaN replaced by
// 0, then 0.2; a result of 0.7 would mean that the bad report had merely been skipped.
TEST_F(MotionReportTest, ANonNumberInTheRunningSumBecomesZero)
{
    send(QM_EVENT_RESET);
    sendMotion(pose(MVector(0.5, 0.0, 0.0)));
    sendMotion(pose(MVector(std::numeric_limits<double>::quiet_NaN(), 0.0, 0.0)));
    sendMotion(pose(MVector(0.2, 0.0, 0.0)));

    expectVector(motion().translateSum01, MVector(0.2, 0.0, 0.0));
}

// Sums collect while the last motion is replaced: after (1, 0, 0) and (0, 2, 0), poseSum is (1, 2,
// 0) but lastMotion only (0, 2, 0). The reset is not in the count of 2.
TEST_F(MotionReportTest, EveryReportOfOnePassCountsAndTheLastOneIsTheLastMotion)
{
    send(QM_EVENT_RESET);
    sendMotion(pose(MVector(1.0, 0.0, 0.0)));
    sendMotion(pose(MVector(0.0, 2.0, 0.0)));

    MotionState m = motion();
    expectVector(translationOf(m.poseSum), MVector(1.0, 2.0, 0.0));
    expectVector(translationOf(m.lastMotion), MVector(0.0, 2.0, 0.0));
    EXPECT_EQ(m.reportCount, 2u);
}

// Neither event counts as a motion, so motionPending stays 0. STOP lowers pumpRunning, the sign
// for the pump to end.
TEST_F(MotionReportTest, UndoEntryAndStopOnlyRaiseTheirFlags)
{
    send(QM_EVENT_UNDO_ENTRY);
    EXPECT_TRUE(pluginState.undoEntryPending.load());

    send(QM_EVENT_STOP);
    EXPECT_EQ(pluginState.pumpRunning.load(), 0);
    // Put back by hand, because a running pump is the normal state that other tests expect.
    pluginState.pumpRunning = 1;
    EXPECT_EQ(pluginState.motionPending.load(), 0);
}

// A real motion comes first so that the sums are not zero and a wrongly handled code has something
// to disturb.
TEST_F(MotionReportTest, OtherEventCodesChangeNothing)
{
    send(QM_EVENT_RESET);
    sendMotion(pose(MVector(0.5, 0.25, 0.0), MQuaternion(0.2, MVector(0.0, 1.0, 0.0))));
    pluginState.motionPending = 0;
    const MotionState before = motion();

    // The nines differ from everything reported so far, so a payload taken for a motion would show
    // in poseSum.
    qm_position payload = pose(MVector(9.0, 9.0, 9.0));
    for (int32_t code : {0, 3, 5, 6, 7, 8, 10, 13, 99, -1}) {
        send(code, &payload);
        // The same code again with no payload: an ignored event must not have its data pointer
        // read.
        send(code);
    }

    MotionState after = motion();
    EXPECT_EQ(after.reportCount, before.reportCount);
    expectVector(translationOf(after.poseSum), translationOf(before.poseSum));
    expectVector(after.translateGain, before.translateGain);
    EXPECT_EQ(pluginState.motionPending.load(), 0);
    EXPECT_EQ(pluginState.mode3D.load(), 0);
    EXPECT_FALSE(pluginState.cameraMode.load());
    EXPECT_FALSE(pluginState.undoEntryPending.load());
    EXPECT_EQ(pluginState.pumpRunning.load(), 1);
    // No button text may have been queued either.
    EXPECT_TRUE(pluginState.melQueue.takeAll().empty());
}

} // namespace
