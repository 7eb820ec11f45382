/*
 * Registers the makeNurbSphere node type and creates its nodes. The type's setUp stores the
 * attributes it adds in g_sphere, and addSphereHistory later uses those pointers to reach the
 * plugs of a new node, so the type must be set up before any history is made. The node is only
 * filled with values and linked here; no surface is computed.
 */
#include "scene/geometry/NurbsSphereNode.h"

#include "core/Init.h"
#include "scene/Scene.h"
#include "scene/SceneError.h"
#include "scene/dag/BuiltinAttributes.h"
#include "scene/dag/DagTypeIds.h"
#include "scene/geometry/HistoryAttributes.h"
#include "scene/graph/Graph.h"
#include "scene/nodes/TypeRegistry.h"

namespace dvhost::scene {
namespace {

constexpr const char* kTypeName = "makeNurbSphere";

// Null until setUp has run; addSphereHistory dereferences them without a check.
struct SphereAttributes {
    const Attribute* radius = nullptr;
    const Attribute* pivot = nullptr;
    const Attribute* axis = nullptr;
    const Attribute* degree = nullptr;
    const Attribute* sections = nullptr;
    const Attribute* spans = nullptr;
    const Attribute* output = nullptr;
} g_sphere;

const InitHook registerType(InitStage::Scene, [] {
    BuiltinTypeSpec spec;
    spec.name = kTypeName;
    spec.id = fourCC("DMNS");
    spec.apiType = MFn::kSphere;
    spec.setUp = [](NodeType& type) {
        g_sphere.radius = addHistorySize(type, "radius", "r", 1.0);
        AttributePtr pivot = double3("pivot", "p", {"pivotX", "pivotY", "pivotZ"}, {"px", "py", "pz"});
        pivot->distance = true;
        g_sphere.pivot = addHistoryAttribute(type, pivot);
        AttributePtr axis = double3("axis", "ax", {"axisX", "axisY", "axisZ"}, {"axx", "axy", "axz"});
        // Child 1 is axisY, which makes the default axis 0 1 0.
        axis->children()[1]->setDefault(DataValue(1.0));
        g_sphere.axis = addHistoryAttribute(type, axis);
        g_sphere.degree = addHistoryCount(type, "degree", "d", 3, 1);
        // The last two arguments are the default and the minimum: 8 sections, not below 3.
        g_sphere.sections = addHistoryCount(type, "sections", "s", 8, 3);
        g_sphere.spans = addHistoryCount(type, "spans", "nsp", 4, 2);
        g_sphere.output = addHistoryOutput(type, "outputSurface", "os");
    };
    TypeRegistry::instance().addBuiltin(spec);
});

void setTriple(Node& node, const Attribute& attribute, double x, double y, double z)
{
    // One call sets all three children, in the order x, y, z.
    setValues(node.plug(attribute), std::vector<DataValue>{x, y, z});
}

} // namespace

NodePtr addSphereHistory(Node& surface, const SphereSpec& spec)
{
    // Looked up before the node is created, so a surface without this attribute leaves no stray
    // history node in the scene.
    const Attribute* create = surface.findAttribute("create");
    if (!create) throw SceneError("\"" + surface.name() + "\" has no create to take a makeNurbSphere's output");
    NodePtr history = Scene::instance().createNode(kTypeName);
    setValue(history->plug(*g_sphere.radius), DataValue(spec.radius));
    setTriple(*history, *g_sphere.pivot, spec.pivot.x, spec.pivot.y, spec.pivot.z);
    setTriple(*history, *g_sphere.axis, spec.axis.x, spec.axis.y, spec.axis.z);
    setValue(history->plug(*g_sphere.degree), DataValue(spec.degree));
    setValue(history->plug(*g_sphere.sections), DataValue(spec.sections));
    setValue(history->plug(*g_sphere.spans), DataValue(spec.spans));
    // Linked last, once the node holds the values of the sphere.
    connect(history->plug(*g_sphere.output), surface.plug(*create));
    return history;
}

} // namespace dvhost::scene
