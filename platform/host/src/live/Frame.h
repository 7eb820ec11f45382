#pragma once
// One picture of the scene as the live page draws it, made from the renderer's
// view description in object space, and the messages that carry it: the whole
// frame for a page that just connected, and what changed between two frames
// for the pages already showing the first.
//
// An object is one drawn shape (or a transform without shapes, drawn as its
// axes): its full DAG path, its kind, its world matrix, its points in object
// space, the polylines over them and the selected points. A moved transform
// changes only the world matrices of what is below it; moved components change
// the points of their shape.

#include <cstdint>
#include <string>
#include <vector>

#include <maya/MMatrix.h>

#include "live/DeviceView.h"
#include "render/ViewScene.h"

namespace dvhost::live {

struct FrameObject {
    std::string id; // the full DAG path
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

struct Frame {
    std::vector<FrameObject> objects;
    FrameCamera camera;
    double gridSize = 0.0; // the grid covers -size..size on x and z
    double gridSpacing = 0.0;
    int gridMajorEvery = 0; // every n-th line drawn stronger
    std::vector<std::string> selection; // ids of selected objects, the lead last
    DeviceView device; // sent in a message of its own when it changes
};

// The options a live frame is described with: object space, no grid lines (the
// page draws its grid from the size and spacing).
render::ViewOptions frameViewOptions();
// `view` must have been described with frameViewOptions().
Frame frameOf(const render::ViewScene& view, const render::ViewOptions& options = frameViewOptions());

// {"type":"scene",...}: the whole frame.
std::string sceneMessage(const Frame& frame, uint64_t number);
// {"type":"delta",...}: what changed from `before` to `after`; "" when nothing did.
std::string deltaMessage(const Frame& before, const Frame& after, uint64_t number);

} // namespace dvhost::live
