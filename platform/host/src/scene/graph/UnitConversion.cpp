/*
 * Lets an angle and a plain number be connected by putting a node between them that multiplies by
 * a factor. connectConverting compares the two plugs leaf by leaf, connects them directly or
 * creates the node, sets its factor and makes both connections, and undoes the node if one is
 * refused. The remaining functions find such nodes from the connections around them and look
 * through them to the plugs at the far side. All of them tell the node's plugs apart by the
 * attribute pointers filled in when the type is set up.
 */
#include "scene/graph/UnitConversion.h"

#include <algorithm>
#include <numbers>

#include "core/Init.h"
#include "scene/graph/Graph.h"
#include "scene/Scene.h"
#include "scene/SceneError.h"
#include "scene/dag/DagTypeIds.h"
#include "scene/nodes/TypeRegistry.h"

namespace dvhost::scene {
namespace {

constexpr const char* kTypeName = "unitConversion";

// Null until setUp below has run. They do not own the attributes, and plugs are matched against
// them by address.
const Attribute* g_input = nullptr;
const Attribute* g_output = nullptr;
const Attribute* g_factor = nullptr;

// The input holds as many numbers as what feeds it (one, or a compound's); the
// output is worked out when read, from the input and the factor, so the node keeps
// nothing of its own that could fall behind them.
class UnitConversionNode : public Node {
public:
    explicit UnitConversionNode(const NodeType& type) : Node(type) {}

    std::vector<double> numbers(const PlugRef& plug) const override
    {
        if (plug.attribute == g_input) return m_input;
        if (plug.attribute != g_output) return {};
        Node& self = const_cast<UnitConversionNode&>(*this);
        // Read for its effect on m_input, so the result is dropped; without it the output would be
        // worked out from old numbers.
        getValues(self.plug(*g_input)); // pulls the input from what feeds it
        const double factor = toDouble(getValue(self.plug(*g_factor)));
        // A copy, so that m_input keeps the unscaled numbers and a second read does not scale
        // twice. With a factor of pi/180, {90, 45} gives about {1.571, 0.785}.
        std::vector<double> out = m_input;
        for (double& number : out) number *= factor;
        return out;
    }
    void setNumbers(const PlugRef& plug, std::vector<double> values) override
    {
        // Numbers for the output are ignored, as it is derived on each read.
        if (plug.attribute == g_input) m_input = std::move(values);
    }
    // Read as a single number (MPlug::asDouble, a plain leaf read): the first.
    bool getInternal(const PlugRef& plug, DataValue& value) const override
    {
        if (plug.attribute != g_input && plug.attribute != g_output) return Node::getInternal(plug, value);
        // Goes through numbers() so that a single read of the output is pulled and scaled just
        // like a full one.
        auto list = numbers(plug);
        value = list.empty() ? 0.0 : list.front();
        return true;
    }
    bool setInternal(const PlugRef& plug, const DataValue& value) override
    {
        if (plug.attribute != g_input) return Node::setInternal(plug, value);
        // A single value replaces the whole list, so an input that held three numbers holds one
        // afterwards.
        m_input = {toDouble(value)};
        return true;
    }

private:
    std::vector<double> m_input{0.0};
};

const InitHook registerType(InitStage::Scene, [] {
    BuiltinTypeSpec spec;
    spec.name = kTypeName;
    spec.id = fourCC("DUCV");
    spec.apiType = MFn::kUnitConversion;
    spec.factory = [](const NodeType& type) { return std::make_shared<UnitConversionNode>(type); };
    spec.setUp = [](NodeType& type) {
        std::string error;
        auto add = [&](const AttributePtr& a) {
            if (!type.addAttribute(a, &error)) throw SceneError(std::string(kTypeName) + ": " + error);
            return a.get();
        };
        AttributePtr input = Attribute::numeric("input", "i", MFnNumericData::kDouble);
        input->anyNumericShape = true;
        input->internal = true;
        g_input = add(input);
        AttributePtr output = Attribute::numeric("output", "o", MFnNumericData::kDouble);
        output->anyNumericShape = true;
        // Not writable, so connect refuses it as a destination; not stored, because input and
        // factor are enough to work it out again.
        output->writable = false;
        output->storable = false;
        output->internal = true;
        g_output = add(output);
        g_factor = add(Attribute::numeric("conversionFactor", "cf", MFnNumericData::kDouble, 1.0));
        // Either one changing dirties the output and, through it, whatever it feeds.
        for (const Attribute* in : {g_input, g_factor})
            if (!type.addAffects(*in, *g_output, &error)) throw SceneError(std::string(kTypeName) + ": " + error);
    };
    TypeRegistry::instance().addBuiltin(spec);
});

// Whether each leaf of the plug is an angle, in child order; empty when the plug
// is no number or compound of numbers (arrays and other kinds are not converted).
std::vector<bool> leafAngles(const PlugRef& plug)
{
    if (plug.isWholeArray()) return {};
    std::vector<const Attribute*> leaves;
    plug.attribute->collectLeaves(leaves);
    std::vector<bool> out;
    for (const Attribute* leaf : leaves) {
        // One unsuitable leaf empties the whole answer, so a compound is either comparable in full
        // or not at all.
        if (leaf->kind() != AttrKind::Numeric || leaf->array) return {};
        out.push_back(leaf->isAngle());
    }
    return out;
}

// How many leaf pairs of the two plugs (of one shape) differ in being an angle,
// and how many pairs there are.
std::pair<size_t, size_t> angleMismatches(const PlugRef& source, const PlugRef& destination)
{
    // The node's own plugs count as matching anything; otherwise connect would refuse the very
    // links that connectConverting makes to it.
    if (isUnitConversion(*source.node) || isUnitConversion(*destination.node)) return {0, 0};
    const auto from = leafAngles(source), to = leafAngles(destination);
    // Plugs of different leaf counts are not judged here; connect decides about them.
    if (from.empty() || from.size() != to.size()) return {0, 0};
    size_t differ = 0;
    for (size_t i = 0; i < from.size(); ++i) differ += from[i] != to[i];
    return {differ, from.size()};
}

} // namespace

bool isUnitConversion(const Node& node) { return node.type().name() == kTypeName; }

bool needsConversion(const PlugRef& source, const PlugRef& destination)
{
    // `pairs` is tested because {0, 0} would otherwise pass as "all differ". With one mismatch in
    // three this is false while unitsDiffer is true, so the plugs go to a direct connect, which
    // refuses them.
    const auto [differ, pairs] = angleMismatches(source, destination);
    return pairs != 0 && differ == pairs;
}

bool unitsDiffer(const PlugRef& source, const PlugRef& destination)
{
    return angleMismatches(source, destination).first != 0;
}

ConvertedConnection connectConverting(const PlugRef& source, const PlugRef& destination, bool force)
{
    if (source.isNull() || destination.isNull() || !needsConversion(source, destination))
        return {nullptr, {connect(source, destination, force)}};
    // Asked before the node is created, so there is nothing to undo.
    if (conversionBetween(source, destination))
        throw SceneError("\"" + source.name() + "\" is already connected to \"" + destination.name() + "\"");
    Scene& scene = Scene::instance();
    NodePtr conversion = scene.createNode(kTypeName);
    // Taken now because the handler below needs them after the node has been deleted.
    const std::string inName = conversion->plug(*g_input).name(), outName = conversion->plug(*g_output).name();
    try {
        // Angles are in radians and the plain number is in degrees: pi/2 from an angle becomes 90,
        // and 90 from a number becomes pi/2. The source's first leaf picks the direction.
        const double factor = leafAngles(source).front() ? 180.0 / std::numbers::pi : std::numbers::pi / 180.0;
        setValue(conversion->plug(*g_factor), DataValue(factor));
        // The source goes first: if it is refused, the destination has not been touched and keeps
        // its old input even with `force`.
        auto in = connect(source, conversion->plug(*g_input));
        auto out = connect(conversion->plug(*g_output), destination, force);
        return {conversion, {in, out}};
    } catch (const SceneError& e) {
        // Refused (the destination is not writable, is fed already, a cycle...): the
        // node goes, and the error names the plugs the user gave, not the node's.
        if (conversion->alive()) scene.deleteNode(*conversion);
        std::string text = e.what();
        // The search resumes behind the inserted name, so a given name that contains the inner one
        // cannot make it loop forever.
        for (const auto& [inner, given] : {std::pair{inName, destination.name()}, std::pair{outName, source.name()}})
            for (size_t at = text.find(inner); at != std::string::npos; at = text.find(inner, at + given.size()))
                text.replace(at, inner.size(), given);
        throw SceneError(text);
    }
}

Node* conversionBetween(const PlugRef& source, const PlugRef& destination)
{
    // Walks upstream from the destination, which has at most one input, and then checks that the
    // node found is fed by exactly this source. A direct connection gives null.
    PlugRef feeding = sourceOf(destination);
    if (feeding.isNull() || !isUnitConversion(*feeding.node) || feeding.attribute != g_output) return nullptr;
    return sourceOf(feeding.node->plug(*g_input)) == source ? feeding.node.get() : nullptr;
}

std::vector<Node*> conversionsOf(const Node& node)
{
    std::vector<Node*> out;
    // Both ends are looked at because the node may be either one. A conversion joined by several
    // connections is listed once.
    for (const auto& connection : node.connections())
        for (const PlugRef* end : {&connection->source, &connection->destination})
            if (end->node.get() != &node && isUnitConversion(*end->node) &&
                std::find(out.begin(), out.end(), end->node.get()) == out.end())
                out.push_back(end->node.get());
    return out;
}

bool convertsNothing(const Node& node)
{
    if (!isUnitConversion(node) || !node.alive()) return false;
    Node& self = const_cast<Node&>(node);
    // One missing side is enough. A node that connectConverting is still wiring is in this state
    // until its second connection is made.
    return !inputOf(self.plug(*g_input)) || outputsOf(self.plug(*g_output)).empty();
}

std::vector<PlugRef> pastConversion(const PlugRef& end)
{
    // `end` must have a node. From the output this goes back to at most one plug, from the input
    // forward to possibly several; the factor, like a plug of another node, stands for itself.
    if (!isUnitConversion(*end.node)) return {end};
    if (end.attribute == g_output) {
        PlugRef feeding = sourceOf(end.node->plug(*g_input));
        return feeding.isNull() ? std::vector<PlugRef>{} : std::vector<PlugRef>{feeding};
    }
    if (end.attribute == g_input) return destinationsOf(end.node->plug(*g_output));
    return {end};
}

} // namespace dvhost::scene
