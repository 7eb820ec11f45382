// MEL rows for attributes added to one node: addAttr and deleteAttr.
//
// addAttr -ln NAME [-sn SHORT] [-at TYPE | -dt string] [-dv V] [-min V] [-max V]
//         [-k BOOL] [-en "a:b"] [-p COMPOUND] [NODE...]
//   Adds the attribute (see scene/values/DynamicAttributes.h for the types) to
//   each node named, or to the selected ones. getAttr, setAttr, listAttr,
//   connectAttr and scene files see it as any other. Every node is checked first;
//   then nothing or everything changes. Undoable.
// deleteAttr NODE.ATTRIBUTE      deleteAttr -at ATTRIBUTE NODE...
//   Removes an attribute addAttr added, breaking its connections. Undo puts it back
//   with its values and connections. The type's own attributes cannot be deleted.
#include "core/Init.h"
#include "core/Messages.h"
#include "mel/Command.h"
#include "scene/Scene.h"
#include "scene/commands/CommandSupport.h"
#include "scene/graph/Graph.h"
#include "scene/graph/PlugPath.h"
#include "scene/undo/EditUndo.h"
#include "scene/values/DynamicAttributes.h"
#include "scene/values/SavedValues.h"

namespace dvhost::scene {
namespace {

using mel::ArgType;
using mel::CommandCall;

// What a node had on an attribute when it was taken away: its values and links.
struct TakenAttribute {
    std::vector<SavedValue> values;
    std::vector<DeletionRecord::Link> links;
};

bool isWithin(const Attribute& attribute, const Attribute& top) { return attribute.lineage().front() == &top; }

TakenAttribute takeAttribute(Node& node, const Attribute& attribute)
{
    TakenAttribute taken;
    for (SavedValue& value : collectValues(node, ValueFilter::Restorable)) {
        const Attribute* a = node.findAttribute(value.path.substr(0, value.path.find_first_of(".[")));
        if (a && isWithin(*a, attribute)) taken.values.push_back(std::move(value));
    }
    std::vector<std::shared_ptr<Connection>> broken;
    for (const auto& connection : node.connections()) {
        auto ends = [&](const PlugRef& end) { return end.node.get() == &node && isWithin(*end.attribute, attribute); };
        if (ends(connection->source) || ends(connection->destination)) broken.push_back(connection);
    }
    for (const auto& connection : broken) {
        taken.links.push_back(linkOf(*connection));
        disconnect(connection->source, connection->destination);
    }
    node.removeDynamicAttribute(attribute);
    return taken;
}

void giveAttribute(const NodePtr& node, const AttributePtr& attribute, const TakenAttribute& taken)
{
    node->addDynamicAttribute(attribute);
    applyValues(node, taken.values);
    for (const auto& link : taken.links) {
        // A node an earlier undo took away brings its links back itself.
        if (!link.source->alive() || !link.destination->alive()) continue;
        connect(resolvePlug(link.source, link.sourcePath), resolvePlug(link.destination, link.destinationPath));
    }
}

// An attribute added to (or taken from) a node: undo and redo swap the two.
class DynamicAttrUndo : public UndoEntry {
public:
    DynamicAttrUndo(NodePtr node, AttributePtr attribute, bool added, TakenAttribute taken, std::string label)
        : m_node(std::move(node)), m_attribute(std::move(attribute)), m_added(added), m_taken(std::move(taken)),
          m_label(std::move(label))
    {
    }
    void undo() override { m_added ? take() : give(); }
    void redo() override { m_added ? give() : take(); }
    std::string label() const override { return m_label; }

private:
    NodePtr node() const
    {
        if (m_node->alive()) return m_node;
        messages::warning(m_label + ": the node is no longer in the scene");
        return nullptr;
    }
    void take()
    {
        if (NodePtr n = node()) m_taken = takeAttribute(*n, *m_attribute);
    }
    void give()
    {
        if (NodePtr n = node()) giveAttribute(n, m_attribute, m_taken);
    }

    NodePtr m_node;
    AttributePtr m_attribute;
    bool m_added;
    TakenAttribute m_taken;
    std::string m_label;
};

std::vector<Node*> namedOrSelectedNodes(const CommandCall& call, size_t first)
{
    std::vector<std::string> names = call.stringArgs(first);
    std::vector<Node*> nodes;
    if (names.empty()) {
        nodes = selectedNodes();
        if (nodes.empty()) throw SceneError("name a node or select one");
    }
    for (const std::string& name : names) nodes.push_back(&namedNode(name));
    return nodes;
}

std::optional<double> numberFlag(const CommandCall& call, const char* name)
{
    if (!call.has(name)) return std::nullopt;
    return call.flag(name)[0].asFloat();
}

std::string textFlag(const CommandCall& call, const char* name)
{
    return call.has(name) ? call.flag(name)[0].asString() : std::string();
}

void addAttrCommand(CommandCall& call)
{
    guarded(call, [&] {
        DynamicAttrSpec spec;
        spec.longName = textFlag(call, "longName");
        spec.shortName = textFlag(call, "shortName");
        spec.attributeType = textFlag(call, "attributeType");
        spec.dataType = textFlag(call, "dataType");
        spec.parent = textFlag(call, "parent");
        spec.enumNames = textFlag(call, "enumName");
        spec.defaultValue = numberFlag(call, "defaultValue");
        spec.minimum = numberFlag(call, "minValue");
        spec.maximum = numberFlag(call, "maxValue");
        spec.keyable = call.has("keyable") && call.flag("keyable")[0].asBool();
        // Every node first: a bad one adds nothing anywhere.
        std::vector<std::pair<Node*, AttributePtr>> additions;
        for (Node* node : namedOrSelectedNodes(call, 0))
            if (AttributePtr attribute = makeDynamicAttribute(*node, spec)) additions.emplace_back(node, attribute);
        for (auto& [node, attribute] : additions) {
            node->addDynamicAttribute(attribute);
            call.recordUndo(std::make_unique<DynamicAttrUndo>(Scene::instance().shared(*node), attribute, true, TakenAttribute{},
                                                              "addAttr " + node->name() + "." + attribute->longName()));
        }
    });
}

void deleteAttrCommand(CommandCall& call)
{
    guarded(call, [&] {
        std::vector<std::pair<Node*, const Attribute*>> doomed;
        auto add = [&](Node& node, const std::string& name) {
            const Attribute* attribute = node.findAttribute(name);
            if (!attribute) throw SceneError("\"" + node.name() + "\" has no attribute \"" + name + "\"");
            if (!node.isDynamic(*attribute) || attribute->parent())
                throw SceneError("\"" + node.name() + "." + attribute->longName() +
                                 "\" is not an attribute addAttr added; only those can be deleted");
            doomed.emplace_back(&node, attribute);
        };
        if (call.has("attribute")) {
            for (Node* node : namedOrSelectedNodes(call, 0)) add(*node, call.flag("attribute")[0].asString());
        } else {
            std::vector<std::string> names = call.stringArgs();
            if (names.size() != 1 || names[0].find('.') == std::string::npos)
                throw SceneError("name the attribute as NODE.ATTRIBUTE, or give -at ATTRIBUTE and the nodes");
            const size_t dot = names[0].find('.');
            add(namedNode(names[0].substr(0, dot)), names[0].substr(dot + 1));
        }
        for (auto [node, attribute] : doomed) {
            AttributePtr kept = std::const_pointer_cast<Attribute>(attribute->shared_from_this());
            const std::string label = "deleteAttr " + node->name() + "." + kept->longName();
            TakenAttribute taken = takeAttribute(*node, *kept);
            call.recordUndo(std::make_unique<DynamicAttrUndo>(Scene::instance().shared(*node), kept, false, std::move(taken), label));
        }
    });
}

const InitHook registerRows(InitStage::Commands, [] {
    auto& table = mel::CommandTable::instance();
    table.add({.name = "addAttr",
               .usage = "addAttr -ln NAME [-sn SHORT] [-at TYPE | -dt string] [-dv V] [-min V] [-max V] [-k BOOL] "
                        "[-en \"a:b\"] [-p COMPOUND] [NODE...]",
               .flags = {{"ln", "longName", {ArgType::String}},
                         {"sn", "shortName", {ArgType::String}},
                         {"at", "attributeType", {ArgType::String}},
                         {"dt", "dataType", {ArgType::String}},
                         {"dv", "defaultValue", {ArgType::Float}},
                         {"min", "minValue", {ArgType::Float}},
                         {"max", "maxValue", {ArgType::Float}},
                         {"k", "keyable", {ArgType::Bool}},
                         {"en", "enumName", {ArgType::String}},
                         {"p", "parent", {ArgType::String}},
                         // A caching hint scene files carry; the host keeps every value.
                         {"ci", "cachedInternally", {ArgType::Bool}}},
               .handler = addAttrCommand,
               .undoable = true});
    table.add({.name = "deleteAttr",
               .usage = "deleteAttr NODE.ATTRIBUTE | deleteAttr -at ATTRIBUTE NODE...",
               .flags = {{"at", "attribute", {ArgType::String}}},
               .handler = deleteAttrCommand,
               .undoable = true});
});

} // namespace
} // namespace dvhost::scene
