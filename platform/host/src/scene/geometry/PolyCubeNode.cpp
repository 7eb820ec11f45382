#include "scene/geometry/PolyCubeNode.h"

#include <algorithm>

#include "core/Init.h"
#include "scene/Scene.h"
#include "scene/SceneError.h"
#include "scene/dag/DagTypeIds.h"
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
        auto add = [&](AttributePtr a) {
            std::string error;
            if (!type.addAttribute(a, &error)) throw SceneError(std::string(kTypeName) + ": " + error);
            return a.get();
        };
        auto size = [&](const char* longName, const char* shortName) {
            AttributePtr a = Attribute::numeric(longName, shortName, MFnNumericData::kDouble, 1.0);
            a->distance = true;
            a->minimum = 0.0;
            return add(a);
        };
        auto count = [&](const char* longName, const char* shortName) {
            AttributePtr a = Attribute::numeric(longName, shortName, MFnNumericData::kInt, 1.0);
            a->minimum = 1.0;
            return add(a);
        };
        g_cube.width = size("width", "w");
        g_cube.height = size("height", "h");
        g_cube.depth = size("depth", "d");
        g_cube.subdivisions[0] = count("subdivisionsWidth", "sw");
        g_cube.subdivisions[1] = count("subdivisionsHeight", "sh");
        g_cube.subdivisions[2] = count("subdivisionsDepth", "sd");
        AttributePtr output = Attribute::numeric("output", "out", MFnNumericData::kInt, 0.0);
        output->writable = false;
        output->storable = false;
        output->hidden = true;
        g_cube.output = add(output);
    };
    TypeRegistry::instance().addBuiltin(spec);
});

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
        if (connection->destination.node.get() != &node || source->type().name() != kTypeName ||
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
