#include "CameraSnapshot.h"

#include <mutex>

#include <maya/M3dView.h>
#include <maya/MDagPath.h>
#include <maya/MFnTransform.h>
#include <maya/MMatrix.h>
#include <maya/MQuaternion.h>
#include <maya/MTypes.h>

#include "plugin/PluginState.h"

void publishCameraSnapshot()
{
    // A view without a camera gives whatever the host answers for it, as a live view would.
    MDagPath camera;
    M3dView::active3dView().getCamera(camera);
    MFnTransform transform(camera.transform());
    CameraSnapshot snapshot;
    snapshot.position = transform.translation(MSpace::kPostTransform);
    snapshot.worldRotation = camera.inclusiveMatrix();

    std::lock_guard<std::mutex> lock(pluginState.motionMutex);
    pluginState.camera = snapshot;
}
