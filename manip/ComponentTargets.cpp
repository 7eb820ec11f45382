#include "ComponentTargets.h"

#include <maya/MItCurveCV.h>
#include <maya/MItGeometry.h>
#include <maya/MItMeshVertex.h>
#include <maya/MItSurfaceCV.h>
#include <maya/MMatrix.h>
#include <maya/MPoint.h>
#include <maya/MStatus.h>
#include <maya/MTransformationMatrix.h>
#include <maya/MTypes.h>
#include <maya/MVector.h>

#include "manip/ErrorLine.h"
#include "manip/MotionFrame.h"
#include "manip/PointBox.h"

namespace {

// Moves the point the iterator stands on by the motion times its own distance.
// Mesh positions are homogenised first; CV positions are taken as they are.
template <bool Homogenise>
void translatePoint(MItPointsBase& it, const MotionFrame& frame, const char* failure)
{
    MPoint p = it.position(MSpace::kObject);
    if constexpr (Homogenise) p.homogenize();
    if (!it.translateBy(frame.motionVector * p.distanceTo(frame.cameraPosition), MSpace::kWorld))
        writeErrorLine(failure);
}

void scalePoints(MItGeometry& it, const PointBox& box, const MPoint& centre, const MVector& t, bool uniform)
{
    // A box of zero size has no diagonal to scale by: its points stay where they are.
    const double diagonal = box.diagonal();
    if (!(diagonal > 0.0)) return;
    const double k = 1.0 / diagonal;
    const double sx = 1.0 + k * t.x;
    const double scale[3] = {sx, uniform ? sx : 1.0 + k * t.y, uniform ? sx : 1.0 + k * t.z};
    // A factor of 0 or less would collapse or mirror the set: nothing changes then.
    if (!(scale[0] > 0.0 && scale[1] > 0.0 && scale[2] > 0.0)) return;

    MTransformationMatrix scaling;
    scaling.setScalePivot(centre, MSpace::kWorld, true);
    scaling.setScale(scale, MSpace::kWorld);
    const MMatrix m = scaling.asScaleMatrix();
    for (; !it.isDone(); it.next()) {
        const MPoint q = it.position(MSpace::kWorld) * m;
        // A point on the centre stays there; it is not written.
        if (!q.isEquivalent(centre)) it.setPosition(q, MSpace::kWorld);
    }
}

void turnAndMovePoints(MItGeometry& it, const MPoint& centre, const MQuaternion& rotation, const MVector& t)
{
    MTransformationMatrix turning;
    turning.setRotatePivot(centre, MSpace::kWorld, true);
    turning.rotateBy(rotation, MSpace::kWorld);
    const MMatrix r = turning.asRotateMatrix();
    for (; !it.isDone(); it.next()) it.setPosition(it.position(MSpace::kWorld) * r + t, MSpace::kWorld);
}

} // namespace

bool moveCurveCVs(SelectedItem& item, const MotionFrame& frame)
{
    MStatus status;
    MItCurveCV it(item.path, item.component, &status);
    if (!status) return false;
    for (; !it.isDone(); it.next()) translatePoint<false>(it, frame, "Error setting CV");
    it.updateCurve();
    return true;
}

bool moveSurfaceCVs(SelectedItem& item, const MotionFrame& frame)
{
    MStatus status;
    MItSurfaceCV it(item.path, item.component, true, &status);
    if (!status) return false;
    for (; !it.isDone(); it.nextRow())
        for (; !it.isRowDone(); it.next()) translatePoint<false>(it, frame, "Error setting CV");
    it.updateSurface();
    return true;
}

bool moveMeshVertices(SelectedItem& item, const MotionFrame& frame)
{
    MStatus status;
    MItMeshVertex it(item.path, item.component, &status);
    if (!status) return false;
    for (; !it.isDone(); it.next()) translatePoint<true>(it, frame, "Error setting Vertex");
    it.updateSurface();
    return true;
}

bool moveGeometryPoints(SelectedItem& item, const MotionFrame& frame)
{
    MStatus status;
    MItGeometry it(item.path, item.component, &status);
    if (!status) return false;
    const PointBox box(it, MSpace::kWorld);
    // No points: there is no box and nothing to move.
    if (box.empty()) return true;
    const MPoint centre = box.centre();
    const MVector t = frame.motionVector * centre.distanceTo(frame.cameraPosition);
    it.reset();
    if (frame.scaleMode)
        scalePoints(it, box, centre, t, frame.uniformScale);
    else
        turnAndMovePoints(it, centre, frame.rotation, t);
    return true;
}
