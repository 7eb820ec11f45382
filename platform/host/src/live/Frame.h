#pragma once
// The live page's picture of the scene, as the host's main thread hands it to
// the server: made from the renderer's view description in object space.
//
// An object is one drawn node (a shape, or a transform without shapes drawn as
// its axes): its full DAG path, its kind, its world matrix, its points in
// object space, the polylines over them and the selected points. A moved
// transform changes only the world matrices of what is below it; moved
// components change the points of their shape.
//
// The main thread describes the whole view only when the scene's layout or the
// selection changed (or nothing was described yet); otherwise it hands over
// what the dirty walk says changed since the frame before: the objects drawn
// anew and the world matrices of the objects that may have moved. The server
// keeps the whole picture (SceneModel.h).

#include <cstdint>
#include <string>
#include <vector>

#include <maya/MMatrix.h>

#include "live/DeviceView.h"
#include "render/ViewScene.h"
#include "scene/graph/DirtiedNodes.h"

namespace dvhost::live {

struct FrameObject {
    unsigned long node = 0; // the node's id: what changes name it by
    std::string id; // the full DAG path: what the page names it by
    std::string kind; // mesh, curve, surface, lattice, locator, axes
    MMatrix world;
    std::vector<double> points; // x, y, z per point, object space
    std::vector<std::vector<uint32_t>> lines; // polylines over the points
    std::vector<uint32_t> marked; // selected components, as point indices
    bool selected = false;
    bool lead = false; // the last object selected
};

struct FrameCamera {
    std::string name;
    MMatrix world;
    double fovDeg = 0.0; // vertical field of view of the film gate
    double focalLength = 0.0; // mm
    double aperture[2] = {0.0, 0.0}; // film gate width and height, inches
    bool orthographic = false;
    double orthoWidth = 0.0;
    double nearClip = 0.0;
    double farClip = 0.0;
    bool operator==(const FrameCamera&) const = default;
};

struct FrameGrid {
    double size = 0.0; // the grid covers -size..size on x and z
    double spacing = 0.0;
    int majorEvery = 0; // every n-th line drawn stronger
    bool operator==(const FrameGrid&) const = default;
};

// An object's world matrix as it is now, which may or may not have changed.
struct FramePlacement {
    unsigned long node = 0;
    MMatrix world;
};

struct FrameChange {
    // True: `objects` is every object (any other is gone) and `grid` and
    // `selection` are set. False: `objects` are the objects drawn anew (their
    // drawing or points may have changed) and the rest stay as they were.
    bool whole = false;
    std::vector<FrameObject> objects;
    std::vector<FramePlacement> placed;
    FrameCamera camera;
    FrameGrid grid;
    std::vector<std::string> selection; // ids of selected objects, the lead last
    DeviceView device; // sent in a message of its own when it changes
};

// The options a live frame is described with: object space, no grid lines (the
// page draws its grid from the size and spacing).
render::ViewOptions frameViewOptions();
FrameCamera cameraOf(const render::ViewCamera& camera);
// The objects drawn by the sets of `view` (described with frameViewOptions()), in order.
std::vector<FrameObject> objectsOf(const render::ViewScene& view);
// What changed, from the nodes the dirty walk reached (scene::dirtied::take()): shapes told of their own plugs are described again; every
// drawn object at or below a node told that its place changed (a transform
// moved) gives its world matrix. The camera and device are not filled in.
// `selection` must be the view's selection as it is now.
FrameChange changesOf(const std::vector<scene::dirtied::Told>& told, const render::ViewSelection& selection);
// The whole picture of a view described with frameViewOptions().
FrameChange wholeFrameOf(const render::ViewScene& view, const render::ViewOptions& options = frameViewOptions());

} // namespace dvhost::live
