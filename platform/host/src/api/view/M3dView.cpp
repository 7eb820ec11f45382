/*
 * Serves the view calls from the scene's one active camera. No method here reads anything from the
 * view object, so every M3dView gets, sets and refreshes the same thing.
 */
#include <maya/M3dView.h>

#include "core/MainThread.h"
#include "scene/graph/Graph.h"
#include "scene/dag/DagAccess.h"
#include "scene/view/ActiveView.h"

M3dView M3dView::active3dView(MStatus* status)
{
    DV_MAIN_THREAD_ONLY_STATUS("M3dView::active3dView", status, M3dView());
    dvSetStatus(status, MStatus::kSuccess);
    return M3dView();
}

unsigned int M3dView::numberOf3dViews() { return 1; }

MStatus M3dView::getCamera(MDagPath& camera)
{
    DV_MAIN_THREAD_ONLY("M3dView::getCamera", MStatus::kFailure);
    // Emptied first, so with no active camera the caller gets an empty path, not its old one.
    camera = MDagPath();
    dvhost::scene::Node* shape = dvhost::scene::activeCamera();
    if (!shape) return MStatus::kFailure;
    return MDagPath::getAPathTo(shape->object(), camera);
}

MStatus M3dView::setCamera(const MDagPath& camera)
{
    DV_MAIN_THREAD_ONLY("M3dView::setCamera", MStatus::kFailure);
    dvhost::scene::Node* node = dvhost::scene::nodeOf(camera);
    // A path without a node and a node refused as camera give the same status.
    if (!node || !dvhost::scene::setActiveCamera(*node)) return MStatus::kInvalidParameter;
    return MStatus::kSuccess;
}

MStatus M3dView::refresh(bool, bool)
{
    DV_MAIN_THREAD_ONLY("M3dView::refresh", MStatus::kFailure);
    dvhost::scene::refresh();
    return MStatus::kSuccess;
}
