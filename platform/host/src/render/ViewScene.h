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
#include <unordered_map>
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
    unsigned long nodeId = 0; // that node's id (Node::id), 0 for the grid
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

// The active selection as the view draws it: whole objects, highlighting what
// is below them, and the selected components of shapes. It holds the nodes:
// made again when the selection changes or nodes leave the scene.
class ViewSelection {
public:
    static ViewSelection ofActiveSelection();
    // The node's own highlight, or the one it takes from above.
    Highlight of(const scene::Node& node, Highlight inherited) const;
    // The same, looking above the node for the highlight it takes.
    Highlight of(const scene::Node& node) const;
    // The selected components of a shape, as positions in its point array; null when none.
    const std::vector<size_t>* pointsOf(const scene::Node& shape) const;

private:
    std::unordered_map<const scene::Node*, Highlight> m_objects;
    std::unordered_map<const scene::Node*, std::vector<size_t>> m_points;
};

// Whether the node is an object of the view: a shape other than a camera, or
// a transform without shapes (drawn as its axes), nothing below a camera.
bool isDrawnObject(const scene::Node& node);
// Appends the sets that draw one such object, as describeView gives them: a
// view that follows edits describes again only the objects they changed.
void describeObject(ViewScene& view, scene::Node& node, const ViewSelection& selection, const ViewOptions& options);

// The scene as seen through the camera (a camera shape or its transform).
// Throws SceneError when it is not a camera.
ViewScene describeView(scene::Node& camera, const ViewOptions& options = {});
// The same through the active view's camera; throws SceneError when it is gone.
ViewScene describeActiveView(const ViewOptions& options = {});

} // namespace dvhost::render
