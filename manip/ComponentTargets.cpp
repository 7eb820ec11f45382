#include "ComponentTargets.h"

#include <maya/MDagPath.h>
#include <maya/MFn.h>
#include <maya/MItCurveCV.h>
#include <maya/MItGeometry.h>
#include <maya/MItMeshVertex.h>
#include <maya/MItSurfaceCV.h>
#include <maya/MMatrix.h>
#include <maya/MPoint.h>
#include <maya/MPointArray.h>
#include <maya/MStatus.h>
#include <maya/MTransformationMatrix.h>
#include <maya/MTypes.h>
#include <maya/MVector.h>

#include "manip/ErrorLine.h"
#include "manip/MotionFrame.h"
#include "manip/PointBox.h"

namespace {

// The motion and camera of one walk, as locals: the host calls of each point
// cannot change them, so a walk over a million points keeps them in registers.
struct PointMotion {
    explicit PointMotion(const MotionFrame& frame) : vector(frame.motionVector), camera(frame.camera) {}
    const MVector vector;
    const MPoint camera;
};

// Moves the point the iterator stands on by the motion times its own distance.
// Mesh positions are homogenised first; CV positions are taken as they are.
template <bool Homogenise>
void translatePoint(MItPointsBase& it, const PointMotion& motion, const char* failure)
{
    MPoint p = it.position(MSpace::kObject);
    if constexpr (Homogenise) p.homogenize();
    if (!it.translateBy(motion.vector * p.distanceTo(motion.camera), MSpace::kWorld)) writeErrorLine(failure);
}

// Moves every point of the item by the motion times its own distance, all at
// once: one bulk read and one bulk write of the same points through the
// geometry walk. Each point's move depends on that point alone, so the walk's
// order does not matter, and the world-space move of each point is the motion
// turned into object space once, then scaled by the point's distance. Returns
// false, having changed nothing, when this cannot be done: a transform with more
// than one shape (the walk could reach another shape), a world matrix without
// inverse, or a moved point that would not be finite. The caller then moves the
// points one by one, which reports each point the host refuses.
template <bool Homogenise>
bool moveAllAtOnce(const SelectedItem& item, MFn::Type shapeType, const PointMotion& motion)
{
    MDagPath shape = item.path;
    if (!shape.extendToShape() || !shape.hasFn(shapeType)) return false;
    MStatus status;
    MItGeometry points(shape, item.component, &status);
    if (!status) return false;
    const MMatrix toObject = shape.inclusiveMatrix().inverse(&status);
    if (!status) return false;
    const MVector objectMotion = motion.vector * toObject;
    MPointArray positions;
    if (!points.allPositions(positions, MSpace::kObject)) return false;
    for (unsigned i = 0; i < positions.length(); ++i) {
        MPoint& stored = positions[i];
        MPoint p = stored;
        if constexpr (Homogenise) p.homogenize();
        const double d = p.distanceTo(motion.camera);
        stored.x += objectMotion.x * d;
        stored.y += objectMotion.y * d;
        stored.z += objectMotion.z * d;
    }
    return static_cast<bool>(points.setAllPositions(positions, MSpace::kObject));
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
    const PointMotion motion(frame);
    if (!moveAllAtOnce<false>(item, MFn::kNurbsCurve, motion))
        for (; !it.isDone(); it.next()) translatePoint<false>(it, motion, "Error setting CV");
    it.updateCurve();
    return true;
}

bool moveSurfaceCVs(SelectedItem& item, const MotionFrame& frame)
{
    MStatus status;
    MItSurfaceCV it(item.path, item.component, true, &status);
    if (!status) return false;
    const PointMotion motion(frame);
    if (!moveAllAtOnce<false>(item, MFn::kNurbsSurface, motion))
        for (; !it.isDone(); it.nextRow())
            for (; !it.isRowDone(); it.next()) translatePoint<false>(it, motion, "Error setting CV");
    it.updateSurface();
    return true;
}

bool moveMeshVertices(SelectedItem& item, const MotionFrame& frame)
{
    MStatus status;
    MItMeshVertex it(item.path, item.component, &status);
    if (!status) return false;
    const PointMotion motion(frame);
    if (!moveAllAtOnce<true>(item, MFn::kMesh, motion))
        for (; !it.isDone(); it.next()) translatePoint<true>(it, motion, "Error setting Vertex");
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
    const MVector t = frame.motionVector * centre.distanceTo(frame.camera);
    it.reset();
    if (frame.scaleMode)
        scalePoints(it, box, centre, t, frame.uniformScale);
    else
        turnAndMovePoints(it, centre, frame.rotation, t);
    return true;
}
