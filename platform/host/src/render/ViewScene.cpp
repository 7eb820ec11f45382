/*
 * Turns the scene graph, the active selection and a camera into a ViewScene: sets of points, with
 * index pairs for the lines, each set with a kind and a highlight. describeView reads the camera,
 * adds the grid, then walks the hierarchy and passes highlights down from parent to child.
 * describeObject adds one node without that walk, so it finds the highlight by climbing the
 * parents instead. ViewSelection is keyed by node pointers and must not outlive the nodes it was
 * built from.
 */
#include "render/ViewScene.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include <maya/MDagPath.h>
#include <maya/MSelectionList.h>

#include "api/HandleAccess.h"
#include "render/Tessellate.h"
#include "scene/graph/Graph.h"
#include "scene/Scene.h"
#include "scene/SceneError.h"
#include "scene/dag/DagAccess.h"
#include "scene/dag/TransformNode.h"
#include "scene/geometry/ShapeNodes.h"
#include "scene/selection/ActiveSelection.h"
#include "scene/view/ActiveView.h"

namespace dvhost::render {
namespace {

using scene::Node;

constexpr int kStepsPerSpan = 12;

// A set drawing the node of that name and path ("" for the grid).
LineSet& beginSet(ViewScene& view, const Node* node, LineKind kind, Highlight highlight)
{
    // The returned reference points into the vector of sets, so it holds only until the next set
    // is added.
    LineSet& set = view.lines.emplace_back();
    if (node) {
        set.node = node->name();
        set.nodeId = node->id();
        set.path = node->fullPathName();
    }
    set.kind = kind;
    set.highlight = highlight;
    return set;
}

// The matrix the set's points are multiplied by: the object's world matrix, or
// in object space none, the world matrix then kept beside the points.
MMatrix placePoints(LineSet& set, const MMatrix& world, bool objectSpace)
{
    if (!objectSpace) return world;
    set.world = world;
    return MMatrix();
}

void addPolyline(LineSet& set, const std::vector<MPoint>& points, const MMatrix& world)
{
    // Indices start after the points already in the set, so several polylines can share it without
    // being joined. Three points added after five give the segments 5-6 and 6-7.
    const auto first = static_cast<uint32_t>(set.points.size());
    for (const MPoint& p : points) set.points.push_back(p * world);
    for (uint32_t i = 1; i < points.size(); ++i) set.segments.emplace_back(first + i - 1, first + i);
}

void addSegment(LineSet& set, const MPoint& a, const MPoint& b)
{
    // The ends arrive already placed, so the matrix here is the identity.
    addPolyline(set, {a, b}, MMatrix());
}

void addGrid(ViewScene& view, const ViewOptions& o)
{
    if (!o.grid || o.gridSpacing <= 0.0 || o.gridExtent <= 0.0) return;
    // Minor, major and axis lines in that order, so the stronger ones are drawn over.
    const int lines = static_cast<int>(o.gridExtent / o.gridSpacing);
    // The grid stops at the last whole step: an extent of 12 with a spacing of 5 gives 2 lines
    // each side and e = 10.
    const double e = lines * o.gridSpacing;
    // The three sets are found by index from here, because adding one can move those before it and
    // leave a reference dangling.
    const size_t first = view.lines.size();
    for (LineKind kind : {LineKind::Grid, LineKind::GridMajor, LineKind::GridAxis})
        beginSet(view, nullptr, kind, Highlight::None);
    for (int i = -lines; i <= lines; ++i) {
        const bool major = o.gridMajorEvery > 0 && i % o.gridMajorEvery == 0;
        LineSet& set = view.lines[first + (i == 0 ? 2 : major ? 1 : 0)];
        const double at = i * o.gridSpacing;
        addSegment(set, MPoint(at, 0, -e), MPoint(at, 0, e));
        addSegment(set, MPoint(-e, 0, at), MPoint(e, 0, at));
    }
}

// The selected indices count control points from 0, while marked counts the set's points;
// firstPoint is the distance between the two.
void markPoints(LineSet& set, const std::vector<size_t>* selected, size_t firstPoint)
{
    if (!selected) return;
    for (size_t index : *selected) set.marked.push_back(static_cast<uint32_t>(firstPoint + index));
}

// The shape's control points in world space after whatever the set already has,
// so selected CVs can be marked on a tessellated curve or surface.
size_t appendControlPoints(LineSet& set, const std::vector<MPoint>& points, const MMatrix& world,
                           const std::vector<size_t>* selected)
{
    // Without a selection nothing is added, and the index returned goes unused because markPoints
    // returns at once.
    if (!selected) return set.points.size();
    const size_t first = set.points.size();
    for (const MPoint& p : points) set.points.push_back(p * world);
    return first;
}

// All vertices are kept, in their own order and even if no face uses them, so a vertex index is
// also a point index. Edges shared by several faces are added once.
void addMesh(LineSet& set, const scene::MeshGeometry& mesh, const MMatrix& world)
{
    set.points.reserve(mesh.vertices.size());
    for (const MPoint& p : mesh.vertices) set.points.push_back(p * world);
    const auto vertexCount = static_cast<uint32_t>(mesh.vertices.size());
    std::unordered_set<uint64_t> seen;
    seen.reserve(mesh.faceVertices.size());
    size_t at = 0;
    for (int count : mesh.faceCounts) {
        // faceVertices is one run of corners cut up by the counts, so after a bad count the start
        // of the next face is unknown. The walk ends there and keeps the edges found so far.
        if (count < 2 || at + count > mesh.faceVertices.size()) break;
        for (int i = 0; i < count; ++i) {
            // The remainder closes the face: in a quad, corner 3 is joined to corner 0.
            const int a = mesh.faceVertices[at + i], c = mesh.faceVertices[at + (i + 1) % count];
            // A corner that names no vertex costs only the edges that touch it; the rest of the
            // face is still drawn.
            if (a < 0 || c < 0 || static_cast<uint32_t>(a) >= vertexCount || static_cast<uint32_t>(c) >= vertexCount)
                continue;
            const auto lo = static_cast<uint32_t>(std::min(a, c)), hi = static_cast<uint32_t>(std::max(a, c));
            // The smaller index goes in the upper 32 bits, so 3-7 and 7-3 make the same key and
            // the second is refused.
            if (seen.insert(uint64_t{lo} << 32 | hi).second) set.segments.emplace_back(lo, hi);
        }
        at += count;
    }
}

void addLattice(LineSet& set, const scene::LatticeGeometry& g, const MMatrix& world)
{
    for (const MPoint& p : g.points) set.points.push_back(p * world);
    // When the point count does not match the divisions, the indices below could run past the end.
    // The points stay, so they can still be marked, but no lines are added.
    if (g.points.size() != static_cast<size_t>(g.divisionsS) * g.divisionsT * g.divisionsU) return;
    // u runs fastest, then t, then s. With 2 x 5 x 2 divisions, (1, 2, 0) is (1 * 5 + 2) * 2 + 0 =
    // 14.
    auto index = [&](int s, int t, int u) { return static_cast<uint32_t>((s * g.divisionsT + t) * g.divisionsU + u); };
    for (int s = 0; s < g.divisionsS; ++s)
        for (int t = 0; t < g.divisionsT; ++t)
            for (int u = 0; u < g.divisionsU; ++u) {
                // Each point is joined only to its next neighbour in each direction, so no line is
                // added twice.
                if (s + 1 < g.divisionsS) set.segments.emplace_back(index(s, t, u), index(s + 1, t, u));
                if (t + 1 < g.divisionsT) set.segments.emplace_back(index(s, t, u), index(s, t + 1, u));
                if (u + 1 < g.divisionsU) set.segments.emplace_back(index(s, t, u), index(s, t, u + 1));
            }
}

void addLocator(LineSet& set, Node& shape, const MMatrix& world)
{
    const MVector centre = scene::getTriple(shape, *shape.findAttribute("localPosition"));
    const MVector scale = scene::getTriple(shape, *shape.findAttribute("localScale"));
    const MPoint c(centre.x, centre.y, centre.z);
    // The cross is laid out in local space and then placed, so it turns and scales with its
    // transform. Each arm reaches the full local scale to both sides of the centre.
    addSegment(set, MPoint(c.x - scale.x, c.y, c.z) * world, MPoint(c.x + scale.x, c.y, c.z) * world);
    addSegment(set, MPoint(c.x, c.y - scale.y, c.z) * world, MPoint(c.x, c.y + scale.y, c.z) * world);
    addSegment(set, MPoint(c.x, c.y, c.z - scale.z) * world, MPoint(c.x, c.y, c.z + scale.z) * world);
}

void addAxes(ViewScene& view, Node& transform, Highlight highlight, bool objectSpace)
{
    const MMatrix world = scene::inclusiveMatrix(transform);
    const LineKind kinds[] = {LineKind::AxisX, LineKind::AxisY, LineKind::AxisZ};
    const MPoint tips[] = {MPoint(1, 0, 0), MPoint(0, 1, 0), MPoint(0, 0, 1)};
    // A set has one kind, and the kind gives the colour, so the three axes need three sets. The
    // tips lie one local unit out, so the transform's scale shows in their length.
    for (int i = 0; i < 3; ++i) {
        LineSet& set = beginSet(view, &transform, kinds[i], highlight);
        const MMatrix placed = placePoints(set, world, objectSpace);
        addSegment(set, MPoint() * placed, tips[i] * placed);
    }
}

void addShape(ViewScene& view, Node& shape, Highlight highlight, const ViewSelection& selection, bool objectSpace)
{
    const MMatrix world = scene::inclusiveMatrix(shape);
    const std::vector<size_t>* selected = selection.pointsOf(shape);
    // A set is begun only inside a branch that fills it, so a shape of some other kind leaves no
    // empty set behind.
    auto begin = [&](LineKind kind) -> std::pair<LineSet&, MMatrix> {
        LineSet& set = beginSet(view, &shape, kind, highlight);
        return {set, placePoints(set, world, objectSpace)};
    };
    if (shape.type().hasFn(MFn::kLocator)) {
        auto [set, placed] = begin(LineKind::Locator);
        addLocator(set, shape, placed);
        return;
    }
    scene::GeometryShape* geometry = scene::asGeometryShape(&shape);
    if (auto* mesh = dynamic_cast<scene::MeshShape*>(geometry)) {
        auto [set, placed] = begin(LineKind::Mesh);
        addMesh(set, mesh->geometry, placed);
        // The mesh's vertices are the first points of the set, hence the offset of 0.
        markPoints(set, selected, 0);
    } else if (auto* curve = dynamic_cast<scene::CurveShape*>(geometry)) {
        auto [set, placed] = begin(LineKind::Curve);
        addPolyline(set, curvePoints(curve->geometry, kStepsPerSpan), placed);
        // The CVs follow the drawn points and have no segments, so they show only as dots. After
        // 37 curve points, selected CV 2 is marked as point 39.
        markPoints(set, selected, appendControlPoints(set, curve->geometry.cvs, placed, selected));
    } else if (auto* surface = dynamic_cast<scene::SurfaceShape*>(geometry)) {
        auto [set, placed] = begin(LineKind::Surface);
        for (const auto& line : surfaceIsoparms(surface->geometry, kStepsPerSpan)) addPolyline(set, line, placed);
        markPoints(set, selected, appendControlPoints(set, surface->geometry.cvs, placed, selected));
    } else if (auto* lattice = dynamic_cast<scene::LatticeShape*>(geometry)) {
        auto [set, placed] = begin(LineKind::Lattice);
        addLattice(set, lattice->geometry, placed);
        markPoints(set, selected, 0);
    }
}

bool hasShapeBelow(const Node& node)
{
    // Only direct children count, and deleted ones do not.
    for (const Node* child : node.children())
        if (child->alive() && child->type().hasFn(MFn::kShape)) return true;
    return false;
}

void addObject(ViewScene& view, Node& node, Highlight highlight, const ViewSelection& selection, bool objectSpace)
{
    if (scene::isTransform(node)) {
        // A transform with a shape below it adds nothing itself; in the full walk the shape is
        // reached as a node of its own.
        if (!hasShapeBelow(node)) addAxes(view, node, highlight, objectSpace);
    } else if (node.type().hasFn(MFn::kShape)) {
        addShape(view, node, highlight, selection, objectSpace);
    }
}

// Depth first with a stack of its own: hierarchies may be deeper than the
// call stack allows.
void addHierarchy(ViewScene& view, Node& world, const ViewSelection& selection, bool objectSpace)
{
    std::vector<std::pair<Node*, Highlight>> pending;
    auto push = [&](Node& parent, Highlight highlight) {
        // Children are pushed last to first, so the first is popped first and sets come out in
        // scene order.
        for (auto it = parent.children().rbegin(); it != parent.children().rend(); ++it)
            pending.emplace_back(*it, highlight);
    };
    push(world, Highlight::None);
    while (!pending.empty()) {
        auto [node, inherited] = pending.back();
        pending.pop_back();
        // Skipping a node here skips all that is below it too, since its children are never
        // pushed.
        if (!node->alive() || node->type().hasFn(MFn::kCamera)) continue;
        // A node's own entry wins over the inherited one, so a lead object inside a selected group
        // keeps the lead colour.
        const Highlight highlight = selection.of(*node, inherited);
        addObject(view, *node, highlight, selection, objectSpace);
        push(*node, highlight);
    }
}

} // namespace

ViewSelection ViewSelection::ofActiveSelection()
{
    ViewSelection view;
    const MSelectionList& list = scene::activeSelection();
    // Each whole object replaces the one before, and components leave it alone, so the lead is
    // known only after the loop.
    const Node* lead = nullptr;
    for (unsigned i = 0; i < list.length(); ++i) {
        MDagPath path;
        MObject component;
        if (!list.getDagPath(i, path, component)) continue;
        Node* node = scene::nodeOf(path);
        if (!node) continue;
        // No component means the object itself is selected; otherwise only some of its points are,
        // and the object gets no highlight from this entry.
        if (component.isNull()) {
            view.m_objects[node] = Highlight::Selected;
            lead = node;
            continue;
        }
        auto* shape = scene::asGeometryShape(node);
        auto* elements = objectAs<scene::Component>(dvhost::objectOf(component));
        if (!shape || !elements) continue;
        const scene::ComponentExtent extent = shape->extent();
        // The extent turns an element's own indices into one flat index, the form in which
        // pointsOf hands them to markPoints.
        for (const scene::Element& e : elements->elements())
            view.m_points[node].push_back(scene::flatIndex(extent, e));
    }
    // The last whole object selected leads, as it does for the commands.
    if (lead) view.m_objects[lead] = Highlight::Lead;
    return view;
}

Highlight ViewSelection::of(const Node& node, Highlight inherited) const
{
    auto it = m_objects.find(&node);
    return it == m_objects.end() ? inherited : it->second;
}

Highlight ViewSelection::of(const Node& node) const
{
    // With no whole object selected, the climb to the root can be skipped.
    if (m_objects.empty()) return Highlight::None;
    // The nearest entry on the way up wins, the same rule that the hierarchy walk gets by passing
    // highlights down.
    for (const Node* at = &node; at; at = at->parent())
        if (auto it = m_objects.find(at); it != m_objects.end()) return it->second;
    return Highlight::None;
}

// The pointer leads into the map, so it is good only while this ViewSelection lives. Null means
// that no points of the shape are selected.
const std::vector<size_t>* ViewSelection::pointsOf(const Node& shape) const
{
    auto it = m_points.find(&shape);
    return it == m_points.end() ? nullptr : &it->second;
}

bool isDrawnObject(const Node& node)
{
    if (!node.alive() || !node.isDag()) return false;
    // A node asked about on its own has not come through the walk, which drops whatever lies below
    // a camera, so the parents are searched here.
    for (const Node* at = &node; at; at = at->parent())
        if (at->type().hasFn(MFn::kCamera)) return false;
    if (scene::isTransform(node)) return !hasShapeBelow(node);
    return node.type().hasFn(MFn::kShape);
}

// Appends to the view and leaves its camera and grid as they are. A node that is not drawn is
// passed over without an error.
void describeObject(ViewScene& view, Node& node, const ViewSelection& selection, const ViewOptions& options)
{
    if (isDrawnObject(node)) addObject(view, node, selection.of(node), selection, options.objectSpace);
}

ViewScene describeView(Node& camera, const ViewOptions& options)
{
    ViewScene view;
    // The camera comes first, so one that cannot be used throws before any geometry is gathered.
    view.camera = viewCameraOf(camera);
    addGrid(view, options);
    // The temporary selection lives until this call returns, which covers each use of the pointers
    // it hands out.
    addHierarchy(view, scene::Scene::instance().world(), ViewSelection::ofActiveSelection(), options.objectSpace);
    return view;
}

ViewScene describeActiveView(const ViewOptions& options)
{
    // The active camera is looked up on every call and may be null by then, so it is tested before
    // it is dereferenced.
    Node* camera = scene::activeCamera();
    if (!camera) throw scene::SceneError("the view's camera has been deleted");
    return describeView(*camera, options);
}

} // namespace dvhost::render
