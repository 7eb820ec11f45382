#pragma once
// What a view shows, as lines in world space: the reusable description every
// picture is drawn from (snapshots, playblast frames, a live view). It knows the
// scene and nothing of pixels; the painter knows pixels and nothing of nodes.
//
// Each object becomes one LineSet: its points in world space and the segments
// between them (pairs of indices). Meshes give each edge once; NURBS curves and
// surfaces are tessellated (surfaces as their isoparms at span boundaries);
// lattices give the lines between neighbouring points; locators a cross of three
// lines; transforms with no shape their three local axes, one unit long.
//
// Points are in world space unless ViewOptions::objectSpace asks for them in
// the object's own space with the object's world matrix beside them: a live
// view then sends a moved object as one matrix instead of all its points.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <maya/MMatrix.h>
#include <maya/MPoint.h>

#include "render/ViewCamera.h"

namespace dvhost::render {

enum class LineKind { Grid, GridMajor, GridAxis, Mesh, Curve, Surface, Lattice, Locator, AxisX, AxisY, AxisZ };

// Lead: the last object selected; Selected: any other selected object (or one
// below a selected transform).
enum class Highlight { None, Selected, Lead };

struct LineSet {
    std::string node; // the shape or transform it draws ("" for the grid)
    std::string path; // its full DAG path, unique where the name may not be ("" for the grid)
    LineKind kind = LineKind::Mesh;
    Highlight highlight = Highlight::None;
    std::vector<MPoint> points;
    // Takes the points to world space: the identity unless the description is in object space.
    MMatrix world;
    std::vector<std::pair<uint32_t, uint32_t>> segments;
    // Points drawn as dots: the selected components (mesh vertices, CVs, lattice points).
    std::vector<uint32_t> marked;
};

struct ViewScene {
    ViewCamera camera;
    std::vector<LineSet> lines;
};

struct ViewOptions {
    bool grid = true;
    double gridExtent = 12.0;  // the grid covers -extent..extent on x and z
    double gridSpacing = 1.0;  // between lines
    int gridMajorEvery = 5;    // every n-th line is drawn stronger
    bool objectSpace = false;  // points in object space, LineSet::world placing them
};

// The scene as seen through the camera (a camera shape or its transform).
// Throws SceneError when it is not a camera.
ViewScene describeView(scene::Node& camera, const ViewOptions& options = {});
// The same through the active view's camera; throws SceneError when it is gone.
ViewScene describeActiveView(const ViewOptions& options = {});

} // namespace dvhost::render
