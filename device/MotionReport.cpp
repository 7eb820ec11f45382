#include "MotionReport.h"

#include <mutex>

#include <maya/MMatrix.h>
#include <maya/MPoint.h>
#include <maya/MQuaternion.h>
#include <maya/MTransformationMatrix.h>
#include <maya/MTypes.h>
#include <maya/MVector.h>

#include "plugin/PluginState.h"

namespace {

// Each component on its own into 0..1; a value that is not a number becomes 0.
MVector clamped01(const MVector& v)
{
    MVector out = v;
    for (unsigned int i = 0; i < 3; ++i) {
        if (out[i] > 1.0)
            out[i] = 1.0;
        else if (!(out[i] >= 0.0))
            out[i] = 0.0;
    }
    return out;
}

MVector scaledBy(const MVector& v, const MVector& factors)
{
    return MVector(v.x * factors.x, v.y * factors.y, v.z * factors.z);
}

// The rotation matrix of the camera's world rotation, pivoting on the origin.
MMatrix cameraRotationMatrix(const MQuaternion& cameraRotation)
{
    MTransformationMatrix transformation;
    transformation.setRotationQuaternion(cameraRotation.x, cameraRotation.y, cameraRotation.z, cameraRotation.w);
    transformation.setRotatePivot(MPoint(0.0, 0.0, 0.0, 1.0), MSpace::kTransform, true);
    return transformation.asRotateMatrix();
}

} // namespace

void storeMotionReport(qm_position& report)
{
    PluginState& s = pluginState;
    double euler[3];
    qm_euclidian_rotation_from_quaternion(euler, &report.qx);
    MVector eulerStep(euler);
    MVector t(report.tx, report.ty, report.tz);
    MQuaternion q(report.qx, report.qy, report.qz, report.qw);
    bool compensate = s.viewportCompensation.load() != 0;

    std::lock_guard<std::mutex> lock(s.motionMutex);
    MotionState& m = s.motion;

    // The sums take the raw report.
    m.eulerSum += eulerStep;
    m.eulerSum01 = clamped01(m.eulerSum01 + eulerStep);
    m.translateSum01 = clamped01(m.translateSum01 + t);
    qm_position_add(&m.poseSum, &report);

    m.cameraPosition = s.camera.position;

    // Compensation turns the motion into the camera's frame.
    if (compensate) {
        MMatrix r = cameraRotationMatrix(s.camera.worldRotation);
        MPoint turned = MPoint(t.x, t.y, t.z, 1.0) * r;
        t = MVector(turned.x, turned.y, turned.z);
        MVector axis;
        double angle = 0.0;
        if (q.getAxisAngle(axis, angle)) q.setAxisAngle(axis * r, angle);
    }
    m.lastRotation = q;

    // Gains: a locked rotation axis drops out of the rotation's axis, the angle stays.
    MVector axis;
    double angle = 0.0;
    if (q.getAxisAngle(axis, angle)) q.setAxisAngle(scaledBy(axis, m.rotateGain), angle);
    m.lastTranslation = t;
    t = scaledBy(t, m.translateGain);

    report.tx = t.x;
    report.ty = t.y;
    report.tz = t.z;
    report.qx = q.x;
    report.qy = q.y;
    report.qz = q.z;
    report.qw = q.w;
    qm_position_init(&m.lastMotion);
    qm_position_add(&m.lastMotion, &report);

    ++m.reportCount;
    s.motionPending = 1;
}
