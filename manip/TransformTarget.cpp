#include "TransformTarget.h"

#include <maya/MFnTransform.h>
#include <maya/MPoint.h>
#include <maya/MTypes.h>
#include <maya/MVector.h>

#include "manip/ErrorLine.h"
#include "manip/MotionFrame.h"

namespace {

// Scale has no lower bound: repeated motion can take it through zero.
void scaleTransform(MFnTransform& transform, const MVector& t, bool uniform)
{
    double scale[3];
    // A scale that cannot be read is not written from garbage.
    if (!transform.getScale(scale)) return;
    scale[0] += t.x;
    scale[1] += uniform ? t.x : t.y;
    scale[2] += uniform ? t.x : t.z;
    transform.setScale(scale);
}

} // namespace

bool moveTransform(SelectedItem& item, const MotionFrame& frame)
{
    // Attached to the path by the mapper step before it.
    if (!item.isTransform) return false;
    MFnTransform& transform = item.transform;

    // Far things move further, so the selection keeps pace with the hand on screen.
    const MPoint position(transform.translation(MSpace::kWorld));
    const MVector t = frame.motionVector * position.distanceTo(frame.camera);

    if (frame.scaleMode) {
        scaleTransform(transform, t, frame.uniformScale);
        return true;
    }
    // A refused translation (a locked or connected channel) does not stop the turn.
    if (!transform.translateBy(t, MSpace::kWorld)) writeErrorLine("Error doing translate on transform");
    const MQuaternion& q = frame.rotation;
    if (!transform.rotateByQuaternion(q.x, q.y, q.z, q.w, MSpace::kWorld))
        writeErrorLine("Error doing rotate on transform");
    return true;
}
