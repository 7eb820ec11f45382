#include "live/Frame.h"

#include <cmath>
#include <numbers>
#include <unordered_map>
#include <vector>

#include "scene/dag/TransformNode.h"

namespace dvhost::live {
namespace {

using render::LineKind;
using render::LineSet;

const char* kindName(LineKind kind)
{
    switch (kind) {
    case LineKind::Mesh: return "mesh";
    case LineKind::Curve: return "curve";
    case LineKind::Surface: return "surface";
    case LineKind::Lattice: return "lattice";
    case LineKind::Locator: return "locator";
    case LineKind::AxisX:
    case LineKind::AxisY:
    case LineKind::AxisZ: return "axes";
    case LineKind::Grid:
    case LineKind::GridMajor:
    case LineKind::GridAxis: break;
    }
    return nullptr;
}

// Segments that continue one another (a tessellated curve, an isoparm) become
// one polyline; a mesh's edges stay pairs.
void appendLines(FrameObject& object, const LineSet& set, uint32_t firstPoint)
{
    for (const auto& [a, b] : set.segments) {
        const uint32_t from = firstPoint + a, to = firstPoint + b;
        if (set.kind != LineKind::Mesh && !object.lines.empty() && object.lines.back().back() == from)
            object.lines.back().push_back(to);
        else
            object.lines.push_back({from, to});
    }
}

// World matrices as TransformNode::world() builds them (each transform's local
// matrix times the world matrix of the transform above it, from the top down,
// so the very same doubles) without keeping them in the nodes. A transform
// whose world matrix is kept has to tell the places below it again at its
// next edit (a whole dirty walk); one whose matrix is left stale takes that
// edit as a flag test. Every frame reads the place of every moved object, so
// keeping the matrices would make the host's next edit of each walk again.
class WorldMatrices {
public:
    // The world matrix of the nearest transform above `node`; null when there is none.
    const MMatrix* above(scene::Node& node)
    {
        scene::Node* nearest = transformAbove(node);
        if (!nearest) return nullptr;
        // Up to the first one built in this frame or the top, then down again.
        std::vector<scene::Node*> chain;
        for (scene::Node* t = nearest; t && !m_built.contains(t); t = transformAbove(*t)) chain.push_back(t);
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            scene::Node* up = transformAbove(**it);
            m_built[*it] = up ? scene::localMatrix(**it) * m_built.at(up) : scene::localMatrix(**it);
        }
        return &m_built.at(nearest); // a map's values stay where they are
    }

private:
    static scene::Node* transformAbove(scene::Node& node)
    {
        for (scene::Node* p = node.parent(); p && !p->isWorld(); p = p->parent())
            if (scene::isTransform(*p)) return p;
        return nullptr;
    }

    std::unordered_map<const scene::Node*, MMatrix> m_built;
};

} // namespace

FrameCamera cameraOf(const render::ViewCamera& c)
{
    FrameCamera camera;
    camera.name = c.name;
    camera.world = c.worldMatrix;
    constexpr double kMmPerInch = 25.4;
    camera.fovDeg = 2.0 * std::atan(c.verticalAperture * kMmPerInch / 2.0 / c.focalLength) * 180.0 / std::numbers::pi;
    camera.focalLength = c.focalLength;
    camera.aperture[0] = c.horizontalAperture;
    camera.aperture[1] = c.verticalAperture;
    camera.orthographic = c.orthographic;
    camera.orthoWidth = c.orthographicWidth;
    camera.nearClip = c.nearClip;
    camera.farClip = c.farClip;
    return camera;
}

render::ViewOptions frameViewOptions()
{
    render::ViewOptions options;
    options.objectSpace = true;
    options.grid = false;
    return options;
}

std::vector<FrameObject> objectsOf(const render::ViewScene& view)
{
    std::vector<FrameObject> objects;
    for (const LineSet& set : view.lines) {
        const char* kind = kindName(set.kind);
        if (!kind) continue;
        // A transform's three axes come as three sets of one path: one object.
        if (objects.empty() || objects.back().id != set.path) {
            FrameObject& object = objects.emplace_back();
            object.node = set.nodeId;
            object.id = set.path;
            object.kind = kind;
            object.world = set.world;
            object.selected = set.highlight != render::Highlight::None;
            object.lead = set.highlight == render::Highlight::Lead;
        }
        FrameObject& object = objects.back();
        const auto firstPoint = static_cast<uint32_t>(object.points.size() / 3);
        for (const MPoint& p : set.points) object.points.insert(object.points.end(), {p.x, p.y, p.z});
        appendLines(object, set, firstPoint);
        for (uint32_t m : set.marked) object.marked.push_back(firstPoint + m);
    }
    return objects;
}

FrameChange changesOf(const std::vector<scene::dirtied::Told>& told, const render::ViewSelection& selection)
{
    const render::ViewOptions options = frameViewOptions();
    FrameChange change;
    render::ViewScene described;
    std::vector<scene::Node*> moved;
    for (const scene::dirtied::Told& entry : told) {
        scene::Node* node = entry.node;
        if (!node) continue;
        // A transform's own plugs move it; its drawing (axes) stays the same.
        const bool transform = scene::isTransform(*node);
        if (entry.changed && !transform) render::describeObject(described, *node, selection, options);
        if (entry.placed || transform) moved.push_back(node);
    }
    change.objects = objectsOf(described);
    // Below a moved node everything moved with it. The walk tells the nodes
    // below it only while its place was up to date (Node::dirtied): what it
    // did not tell is found here (those it told are in `moved` on their own).
    change.placed.reserve(moved.size());
    WorldMatrices worlds;
    // The world matrices of the transforms whose children are still to be
    // visited, below one moved node at a time (a frame moves thousands of
    // nodes, most without children: each matrix is built once and copied as
    // little as it can be).
    std::vector<MMatrix> aboveWorlds;
    struct Below {
        scene::Node* node;
        int above; // the index in aboveWorlds of the nearest transform above it; -1: none
    };
    std::vector<Below> pending;
    const MMatrix identity;
    for (scene::Node* top : moved) {
        aboveWorlds.clear();
        if (const MMatrix* above = worlds.above(*top)) aboveWorlds.push_back(*above);
        pending.push_back({top, aboveWorlds.empty() ? -1 : 0});
        while (!pending.empty()) {
            const Below below = pending.back();
            pending.pop_back();
            scene::Node& node = *below.node;
            const bool transform = scene::isTransform(node);
            MMatrix built;
            const MMatrix* world = below.above < 0 ? &identity : &aboveWorlds[below.above]; // a shape's
            if (transform) {
                built = below.above < 0 ? scene::localMatrix(node) : scene::localMatrix(node) * *world;
                world = &built;
            }
            if (render::isDrawnObject(node)) change.placed.push_back({node.id(), *world});
            int childrenAbove = below.above;
            for (scene::Node* child : node.children()) {
                if (!child->alive() || scene::dirtied::placedInLastTake(*child)) continue;
                if (transform && childrenAbove == below.above) {
                    aboveWorlds.push_back(built);
                    childrenAbove = static_cast<int>(aboveWorlds.size()) - 1;
                }
                pending.push_back({child, childrenAbove});
            }
        }
    }
    return change;
}

FrameChange wholeFrameOf(const render::ViewScene& view, const render::ViewOptions& options)
{
    FrameChange frame;
    frame.whole = true;
    frame.camera = cameraOf(view.camera);
    frame.grid = {options.gridExtent, options.gridSpacing, options.gridMajorEvery};
    frame.objects = objectsOf(view);
    const FrameObject* lead = nullptr;
    for (const FrameObject& object : frame.objects) {
        if (object.lead) lead = &object;
        else if (object.selected) frame.selection.push_back(object.id);
    }
    if (lead) frame.selection.push_back(lead->id);
    return frame;
}

} // namespace dvhost::live
