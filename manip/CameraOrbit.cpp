#include "CameraOrbit.h"

#include <maya/M3dView.h>
#include <maya/MDagPath.h>
#include <maya/MFn.h>
#include <maya/MFnTransform.h>
#include <maya/MGlobal.h>
#include <maya/MItCurveCV.h>
#include <maya/MItGeometry.h>
#include <maya/MItMeshVertex.h>
#include <maya/MItSelectionList.h>
#include <maya/MItSurfaceCV.h>
#include <maya/MMatrix.h>
#include <maya/MObject.h>
#include <maya/MPoint.h>
#include <maya/MQuaternion.h>
#include <maya/MSelectionList.h>
#include <maya/MStatus.h>
#include <maya/MTransformationMatrix.h>
#include <maya/MTypes.h>
#include <maya/MVector.h>

#include "manip/ErrorLine.h"
#include "manip/PointBox.h"
#include "plugin/PluginState.h"

namespace {

// The centre of the points an iterator of kind It attaches to on the item, or
// false when it does not attach. An iterator with no points attaches but has
// no centre: the pivot stays where it was.
template <typename It, typename... Options>
bool pointsCentre(const MDagPath& path, const MObject& component, MPoint& pivot, Options... options)
{
    MStatus status;
    It points(path, component, options..., &status);
    if (!status) return false;
    const PointBox box(points, MSpace::kWorld);
    if (box.empty()) return true;
    const MPoint centre = box.centre();
    pivot.x = centre.x;
    pivot.y = centre.y;
    pivot.z = centre.z;
    pivot.homogenize();
    return true;
}

// The item's centre by the first target kind that takes it, in the order the
// selection walk tries them: transform, curve CVs, surface CVs, mesh vertices,
// geometry points.
void takeItemCentre(const MDagPath& path, const MObject& component, MPoint& pivot)
{
    MStatus status;
    MFnTransform transform(path, &status);
    if (status) {
        pivot = MPoint(transform.translation(MSpace::kWorld));
        return;
    }
    if (pointsCentre<MItCurveCV>(path, component, pivot)) return;
    if (pointsCentre<MItSurfaceCV>(path, component, pivot, true)) return;
    if (pointsCentre<MItMeshVertex>(path, component, pivot)) return;
    pointsCentre<MItGeometry>(path, component, pivot);
}

// The rotation about the pivot as one matrix, for the camera's position.
MMatrix rotationAbout(const MPoint& pivot, const MQuaternion& rotation)
{
    MTransformationMatrix turning;
    turning.setRotatePivot(pivot, MSpace::kWorld, true);
    turning.rotateBy(rotation, MSpace::kWorld);
    return turning.asRotateMatrix();
}

} // namespace

void computeOrbitPivot()
{
    MSelectionList selection;
    MGlobal::getActiveSelectionList(selection);
    MStatus status;
    MItSelectionList it(selection, MFn::kInvalid, &status);
    if (!status) {
        writeErrorLine("Error creating selection list iterator");
        return;
    }
    MPoint& pivot = pluginState.orbitPivot;
    for (; !it.isDone(); it.next()) {
        MDagPath path;
        MObject component;
        // An item without a DAG path keeps an empty one, which no kind takes.
        if (!it.getDagPath(path, component)) path = MDagPath();
        takeItemCentre(path, component, pivot);
    }
}

void orbitCamera(const MotionState& motion)
{
    computeOrbitPivot();
    const MPoint& pivot = pluginState.orbitPivot;

    MDagPath cameraPath;
    M3dView::active3dView().getCamera(cameraPath);
    MFnTransform camera(cameraPath.transform());

    const MQuaternion inverse = motion.lastRotation.inverse();
    MPoint position = MPoint(camera.translation(MSpace::kTransform)) * rotationAbout(pivot, inverse);
    // The further the pivot, the further the camera goes for the same hand motion.
    position -= motion.lastTranslation * pivot.distanceTo(motion.cameraPosition);

    if (!camera.setTranslation(MVector(position), MSpace::kTransform))
        writeErrorLine("Error doing translate on transform");
    // Turning the camera as its position turned keeps the pivot where it was in the view.
    if (!camera.rotateBy(inverse, MSpace::kPostTransform)) writeErrorLine("Error doing rotate on transform");
}
