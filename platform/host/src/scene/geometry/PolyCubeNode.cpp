/*
 * Keeps a mesh in step with the polyCube node that made it. An edit reaches PolyCubeNode::dirtied,
 * which reads the sizes, works out how far each point has strayed from the cube last built, and
 * writes the new cube plus those offsets into the mesh at the end of the output link. That relies
 * on m_built matching the mesh's points at all times, which is why addCubeHistory sets the sizes
 * before it connects. historyOf finds the nodes that should go when their shape is deleted.
 */
#include "scene/geometry/PolyCubeNode.h"

#include <algorithm>
#include <cmath>

#include "core/Init.h"
#include "core/ScopeExit.h"
#include "core/Messages.h"
#include "scene/Scene.h"
#include "scene/SceneError.h"
#include "scene/dag/DagTypeIds.h"
#include "scene/geometry/HistoryAttributes.h"
#include "scene/geometry/Primitives.h"
#include "scene/geometry/ShapeNodes.h"
#include "scene/graph/Graph.h"
#include "scene/nodes/TypeRegistry.h"

namespace dvhost::scene {
namespace {

constexpr const char* kTypeName = "polyCube";

// Filled once by setUp when the type is registered, then shared by all polyCube nodes. The
// attributes are told apart by address, so these must be the type's own objects.
struct CubeAttributes {
    const Attribute* width = nullptr;
    const Attribute* height = nullptr;
    const Attribute* depth = nullptr;
    const Attribute* subdivisions[3] = {};
    const Attribute* output = nullptr;
} g_cube;

// The output is left out on purpose: dirtying it changes no size and must not start a rebuild.
bool isSize(const Attribute& attribute)
{
    return &attribute == g_cube.width || &attribute == g_cube.height || &attribute == g_cube.depth ||
           std::find(std::begin(g_cube.subdivisions), std::end(g_cube.subdivisions), &attribute) !=
               std::end(g_cube.subdivisions);
}

MeshGeometry cubeOf(const CubeSizes& s)
{
    return makeCubeMesh(s.width, s.height, s.depth, s.subdivisionsWidth, s.subdivisionsHeight, s.subdivisionsDepth);
}

std::string subdivisionsText(const CubeSizes& s)
{
    return std::to_string(s.subdivisionsWidth) + " x " + std::to_string(s.subdivisionsHeight) + " x " +
           std::to_string(s.subdivisionsDepth);
}

// Rebuilds the mesh it feeds when its sizes change (PolyCubeNode.h). It remembers
// the sizes it last built from, so the points the cube made can be told from the
// offsets the user added to them.
class PolyCubeNode : public Node {
public:
    explicit PolyCubeNode(const NodeType& type) : Node(type) {}

    bool dirtied(const Attribute& attribute) override
    {
        // The flag stops a rebuild from starting another one if reading plugs or changing the mesh
        // dirties this node again. ScopeExit clears it even when rebuild throws; otherwise the
        // node would ignore later edits.
        if (isSize(attribute) && !m_rebuilding) {
            m_rebuilding = true;
            const ScopeExit done([this] { m_rebuilding = false; });
            rebuild();
        }
        return Node::dirtied(attribute);
    }

private:
    CubeSizes sizes()
    {
        auto number = [this](const Attribute* a) { return toDouble(getValue(plug(*a))); };
        // The cast drops any fraction, so 2.9 counts as 2.
        auto count = [&](const Attribute* a) { return static_cast<int>(number(a)); };
        return {number(g_cube.width),          number(g_cube.height),         number(g_cube.depth),
                count(g_cube.subdivisions[0]), count(g_cube.subdivisions[1]), count(g_cube.subdivisions[2])};
    }

    // The first living mesh on the output, or null. If the output feeds several meshes, only this
    // one is rebuilt.
    MeshShape* fedMesh()
    {
        for (const PlugRef& destination : destinationsOf(plug(*g_cube.output)))
            if (auto* mesh = dynamic_cast<MeshShape*>(destination.node.get()); mesh && mesh->alive()) return mesh;
        return nullptr;
    }

    void rebuild()
    {
        CubeSizes wanted = sizes();
        // An exact comparison: setting a size to the value it already has leaves the mesh alone
        // and sends no change notice.
        if (wanted == m_built) return;
        MeshShape* mesh = fedMesh();
        // Made from the old sizes, not the wanted ones: this is where the cube put each point
        // before anyone moved it, and the base the offsets are measured from.
        const MeshGeometry made = cubeOf(m_built);
        // Unfed, or fed to a mesh of another make (its points are not the cube's):
        // nothing to rebuild, and what it is given now is what a later mesh starts from.
        if (!mesh || mesh->geometry.vertices.size() != made.vertices.size()) {
            m_built = wanted;
            return;
        }
        // With width going from 2 to 4, a point made at x = 1 and dragged to 1.5 has offset 0.5.
        // Its new place is 2 + 0.5 = 2.5, so the move by hand is neither lost nor scaled.
        std::vector<MVector> offsets;
        bool moved = false;
        // Rounding grows with the size of the cube, so the limit does too: 1e-9 up to size 1, 2e-7
        // for a width of 200. Without it, rounding could pass for a move by hand and block new
        // subdivisions.
        const double tolerance = 1e-9 * std::max({1.0, m_built.width, m_built.height, m_built.depth});
        for (size_t i = 0; i < made.vertices.size(); ++i) {
            offsets.push_back(mesh->geometry.vertices[i] - made.vertices[i]);
            moved = moved || offsets.back().length() > tolerance;
        }
        const bool renumbers = wanted.subdivisionsWidth != m_built.subdivisionsWidth ||
                               wanted.subdivisionsHeight != m_built.subdivisionsHeight ||
                               wanted.subdivisionsDepth != m_built.subdivisionsDepth;
        if (renumbers) {
            // Counts the full grid, inner points included, as makeCubeMesh's lookup table does: 2
            // x 2 x 2 gives 27, though the mesh has 26 vertices. The LL terms make the product
            // 64-bit, so large counts are not multiplied as int.
            const long long grid = (wanted.subdivisionsWidth + 1LL) * (wanted.subdivisionsHeight + 1LL) *
                                   (wanted.subdivisionsDepth + 1LL);
            const char* why = moved ? "it has points moved by hand, which new subdivisions would renumber"
                              : grid > kMostPointsInAShape ? "that many points are more than the host builds in one shape"
                                                           : nullptr;
            if (why) {
                messages::warning(name() + ": " + mesh->name() + " keeps its " + subdivisionsText(m_built) +
                                  " subdivisions, not " + subdivisionsText(wanted) + ": " + why);
                // Only the subdivisions fall back; the new width, height and depth still apply
                // below. The node's attributes keep what was asked for, so they go on differing
                // from m_built, and the next edit tries again and may warn again.
                wanted.subdivisionsWidth = m_built.subdivisionsWidth;
                wanted.subdivisionsHeight = m_built.subdivisionsHeight;
                wanted.subdivisionsDepth = m_built.subdivisionsDepth;
            }
        }
        MeshGeometry rebuilt = cubeOf(wanted);
        if (rebuilt.vertices.size() == offsets.size()) {
            // The same points moved in place: whatever walks the mesh keeps its storage.
            for (size_t i = 0; i < offsets.size(); ++i) mesh->geometry.vertices[i] = rebuilt.vertices[i] + offsets[i];
        } else {
            // The count differs only when new subdivisions were let through, which needs every
            // point to be within the tolerance, so dropping the offsets loses no move by hand.
            mesh->geometry = std::move(rebuilt);
        }
        // Set after the points are written and from the sizes really used, kept subdivisions
        // included, so the next edit measures its offsets from the right cube.
        m_built = wanted;
        mesh->pointsChanged();
    }

    CubeSizes m_built; // the sizes the fed mesh's points were last made from
    // True while rebuild runs; see dirtied.
    bool m_rebuilding = false;
};

// Runs at the Scene stage of start-up. setUp must have filled g_cube before a polyCube node is
// made, since the node's methods and addCubeHistory dereference its pointers.
const InitHook registerType(InitStage::Scene, [] {
    BuiltinTypeSpec spec;
    spec.name = kTypeName;
    spec.id = fourCC("DPCB");
    spec.apiType = MFn::kPolyCube;
    spec.factory = [](const NodeType& type) { return std::make_shared<PolyCubeNode>(type); };
    spec.setUp = [](NodeType& type) {
        g_cube.width = addHistorySize(type, "width", "w", 1.0);
        g_cube.height = addHistorySize(type, "height", "h", 1.0);
        g_cube.depth = addHistorySize(type, "depth", "d", 1.0);
        g_cube.subdivisions[0] = addHistoryCount(type, "subdivisionsWidth", "sw", 1, 1);
        g_cube.subdivisions[1] = addHistoryCount(type, "subdivisionsHeight", "sh", 1, 1);
        g_cube.subdivisions[2] = addHistoryCount(type, "subdivisionsDepth", "sd", 1, 1);
        g_cube.output = addHistoryOutput(type, "output", "out");
    };
    TypeRegistry::instance().addBuiltin(spec);
});

// The creators' history node types (this one and makeNurbSphere, NurbsSphereNode.h).
bool isHistoryType(const std::string& name) { return name == kTypeName || name == "makeNurbSphere"; }

} // namespace

NodePtr addCubeHistory(Node& mesh, const CubeSizes& sizes)
{
    // Looked up before the node is created, so a mesh without inMesh throws and leaves no stray
    // polyCube in the scene.
    const Attribute* inMesh = mesh.findAttribute("inMesh");
    if (!inMesh) throw SceneError("\"" + mesh.name() + "\" has no inMesh to take a polyCube's output");
    NodePtr history = Scene::instance().createNode(kTypeName);
    setValue(history->plug(*g_cube.width), DataValue(sizes.width));
    setValue(history->plug(*g_cube.height), DataValue(sizes.height));
    setValue(history->plug(*g_cube.depth), DataValue(sizes.depth));
    const int counts[3] = {sizes.subdivisionsWidth, sizes.subdivisionsHeight, sizes.subdivisionsDepth};
    for (int i = 0; i < 3; ++i) setValue(history->plug(*g_cube.subdivisions[i]), DataValue(counts[i]));
    // Connected last. While unfed, the node only records each new size in m_built; connected
    // first, it could rebuild the mesh from a half-set mix of new sizes and defaults.
    connect(history->plug(*g_cube.output), mesh.plug(*inMesh));
    return history;
}

std::vector<Node*> historyOf(const Node& node)
{
    std::vector<Node*> out;
    for (const auto& connection : node.connections()) {
        Node* source = connection->source.node.get();
        // Skips links that leave the node, sources that are not history nodes, and a source
        // already listed because it feeds the node through more than one link.
        if (connection->destination.node.get() != &node || !isHistoryType(source->type().name()) ||
            std::find(out.begin(), out.end(), source) != out.end())
            continue;
        // A history node that also feeds something else stays for that.
        const auto& links = source->connections();
        if (std::all_of(links.begin(), links.end(), [&](const auto& link) { return link->destination.node.get() == &node; }))
            out.push_back(source);
    }
    return out;
}

} // namespace dvhost::scene
