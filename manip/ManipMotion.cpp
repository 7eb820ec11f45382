/*
 * Adds one motion report to a manip node's local translate and rotate channels. The node's matrix
 * supplies the rotation that turns the translation, while the euler angles are added as they come.
 * Lookups and the matrix read come first, so every false return happens before the first write and
 * the caller's next step finds the node unchanged.
 */
#include "ManipMotion.h"

#include <maya/MDGContext.h>
#include <maya/MFnMatrixData.h>
#include <maya/MObject.h>
#include <maya/MPlug.h>
#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MTransformationMatrix.h>
#include <maya/MVector.h>

#include "manip/ManipNode.h"
#include "manip/MotionFrame.h"
#include "plugin/PublishedDegrees.h"
#include "plugin/TraceSink.h"

namespace {

const MString kManipMatrix = "matrix";

} // namespace

bool addMotionToManip(const MFnDependencyNode& manip, const MotionFrame& frame)
{
    MPlug channels[kManipChannelCount];
    if (!findManipChannels(manip, channels)) return false;
    MStatus status;
    const MPlug matrixPlug = manip.findPlug(kManipMatrix, &status);
    if (!status) return false;
    TraceSink("found manipManip\n");

    MObject data;
    matrixPlug.getValue(data, MDGContext::fsNormal);
    MFnMatrixData matrix(data, &status);
    if (!status) return false;
    TraceSink("successfully initiated MFnMatrixData\n");
    const MTransformationMatrix transformation = matrix.transformation(&status);
    if (!status) return false;
    TraceSink("successfully got transformation matrix\n");
    // Degrees for the trace only; the angles written below come from the frame, in radians.
    const MVector angles = transformation.eulerRotation().asVector() * kPublishedDegreesPerRadian;
    trace("euler angel = x:%f y:%f z:%f\n", angles.x, angles.y, angles.z);

    // The motion in the node's own frame; the base vector stays for the next item.
    const MVector& v = frame.motionVector;
    // Only the rotation part is used, so scale in the matrix cannot stretch the motion. With a
    // quarter turn about z, (1, 0, 0) becomes (0, 1, 0).
    const MVector u = v * transformation.asRotateMatrix();
    trace("vector before = x:%f y:%f z:%f\n", v.x, v.y, v.z);
    trace("vector after = x:%f y:%f z:%f\n", u.x, u.y, u.z);

    float rotation[3] = {0.0f, 0.0f, 0.0f};
    double translation[3] = {0.0, 0.0, 0.0};
    for (unsigned i = 0; i < 3; ++i) channels[kManipLocalRotate + i].getValue(rotation[i], MDGContext::fsNormal);
    for (unsigned i = 0; i < 3; ++i) channels[kManipLocalTranslate + i].getValue(translation[i], MDGContext::fsNormal);

    trace("outvector before = x:%f y:%f z:%f\n", translation[0], translation[1], translation[2]);
    const MVector& e = frame.eulerAngles;
    // The report is an increment: a channel at 2.0 with u at 0.5 becomes 2.5. Rotation is summed
    // in double, then narrowed to the float its channel is written with.
    for (unsigned i = 0; i < 3; ++i) {
        translation[i] += u[i];
        rotation[i] = static_cast<float>(rotation[i] + e[i]);
    }
    trace("outvector after = x:%f y:%f z:%f\n", translation[0], translation[1], translation[2]);

    for (unsigned i = 0; i < 3; ++i) channels[kManipLocalTranslate + i].setValue(translation[i]);
    for (unsigned i = 0; i < 3; ++i) channels[kManipLocalRotate + i].setValue(rotation[i]);
    return true;
}
