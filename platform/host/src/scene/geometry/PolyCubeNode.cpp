#include "scene/geometry/PolyCubeNode.h"

#include <algorithm>

#include "core/Init.h"
#include "scene/Scene.h"
#include "scene/SceneError.h"
#include "scene/dag/DagTypeIds.h"
#include "scene/geometry/HistoryAttributes.h"
#include "scene/graph/Graph.h"
#include "scene/nodes/TypeRegistry.h"

namespace dvhost::scene {
namespace {

constexpr const char* kTypeName = "polyCube";

struct CubeAttributes {
    const Attribute* width = nullptr;
    const Attribute* height = nullptr;
    const Attribute* depth = nullptr;
    const Attribute* subdivisions[3] = {};
    const Attribute* output = nullptr;
} g_cube;

const InitHook registerType(InitStage::Scene, [] {
    BuiltinTypeSpec spec;
    spec.name = kTypeName;
    spec.id = fourCC("DPCB");
    spec.apiType = MFn::kPolyCube;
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
    const Attribute* inMesh = mesh.findAttribute("inMesh");
    if (!inMesh) throw SceneError("\"" + mesh.name() + "\" has no inMesh to take a polyCube's output");
    NodePtr history = Scene::instance().createNode(kTypeName);
    setValue(history->plug(*g_cube.width), DataValue(sizes.width));
    setValue(history->plug(*g_cube.height), DataValue(sizes.height));
    setValue(history->plug(*g_cube.depth), DataValue(sizes.depth));
    const int counts[3] = {sizes.subdivisionsWidth, sizes.subdivisionsHeight, sizes.subdivisionsDepth};
    for (int i = 0; i < 3; ++i) setValue(history->plug(*g_cube.subdivisions[i]), DataValue(counts[i]));
    connect(history->plug(*g_cube.output), mesh.plug(*inMesh));
    return history;
}

std::vector<Node*> historyOf(const Node& node)
{
    std::vector<Node*> out;
    for (const auto& connection : node.connections()) {
        Node* source = connection->source.node.get();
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
