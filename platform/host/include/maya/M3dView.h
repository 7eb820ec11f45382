#pragma once
// A 3D view. The host is headless and has one view, the active one; it looks
// through a camera (a new scene's view looks through persp). getCamera gives the
// path of the camera shape ("perspShape"); setCamera takes a camera shape or the
// transform above one. The `lookThru` command sets the same camera.
// Main-thread only.

#include <maya/MApiExport.h>
#include <maya/MDagPath.h>
#include <maya/MStatus.h>

class DV_API M3dView {
public:
    M3dView() = default;

    static M3dView active3dView(MStatus* status = nullptr);
    static unsigned int numberOf3dViews();

    // Fails (kFailure, empty path) when the view's camera has been deleted.
    MStatus getCamera(MDagPath& camera);
    // kInvalidParameter for a path that is not a camera (the view keeps its camera).
    MStatus setCamera(const MDagPath& camera);
    // The host draws nothing; a refresh evaluates what a view would draw.
    MStatus refresh(bool all = false, bool force = false);
};
