#include "CameraSnapshot.h"

#include <mutex>

#include <maya/M3dView.h>
#include <maya/MDagPath.h>
#include <maya/MFnTransform.h>
#include <maya/MMatrix.h>
#include <maya/MQuaternion.h>
#include <maya/MTypes.h>

#include "plugin/PluginState.h"

namespace {

// What the published snapshot was taken from. Main thread.
struct SnapshotSource {
    bool taken = false;
    MDagPath camera;
    MMatrix world;
    MVector translation;
};
SnapshotSource lastSource;

} // namespace

void publishCameraSnapshot()
{
    // A view without a camera gives whatever the host answers for it, as a live view would.
    MDagPath camera;
    M3dView::active3dView().getCamera(camera);
    const MMatrix world = camera.inclusiveMatrix();
    const MVector translation = MFnTransform(camera.transform()).translation(MSpace::kPostTransform);
    // This runs on every idle pass: a camera that has not moved keeps its snapshot,
    // and the rotation is not taken out of its matrix again.
    if (lastSource.taken && lastSource.camera == camera && lastSource.world == world &&
        lastSource.translation == translation)
        return;
    CameraSnapshot snapshot;
    snapshot.position = translation;
    snapshot.worldRotation = world;
    {
        std::lock_guard<std::mutex> lock(pluginState.motionMutex);
        pluginState.camera = snapshot;
    }
    lastSource = {true, camera, world, translation};
}
