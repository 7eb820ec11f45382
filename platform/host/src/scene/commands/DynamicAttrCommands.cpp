// MEL rows for attributes added to one node: addAttr and deleteAttr.
//
// addAttr -ln NAME [-sn SHORT] [-at TYPE | -dt TYPE] [-m] [-im BOOL] [-dv V] [-min V]
//         [-max V] [-k BOOL] [-en "a:b"] [-p COMPOUND] [-nc N] [NODE...]
//   Adds the attribute (see scene/values/DynamicAttributes.h for the types) to
//   each node named, or to the selected ones; with -p, names (or renames) a child
//   of a compound added before. -at compound -nc N starts a compound of any N
//   numbers: the N addAttr -p lines after it on the node make its children, and it
//   is added (undoably, as one step) with the last. getAttr, setAttr, listAttr, connectAttr and scene
//   files see it as any other. Every node is checked first; then nothing or
//   everything changes. Undoable.
// deleteAttr NODE.ATTRIBUTE      deleteAttr -at ATTRIBUTE NODE...
//   Removes an attribute addAttr added, breaking its connections. Undo puts it back
//   with its values and connections. The type's own attributes cannot be deleted.
#include "core/Init.h"
#include "core/Messages.h"
#include "mel/Command.h"
#include "scene/Scene.h"
#include "scene/commands/CommandSupport.h"
#include "scene/undo/AttributeUndo.h"
#include "scene/values/DynamicAttributes.h"

namespace dvhost::scene {
namespace {

using mel::ArgType;
using mel::CommandCall;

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

// Compounds started by -at compound -nc N whose children have not all been given.
// The node is not held: a compound left unfinished must not keep a node alive.
struct PendingCompound {
    std::weak_ptr<Node> node;
    CompoundInMaking compound;
    bool added = false; // its last child given: on the node now
};
std::vector<PendingCompound>& pendingCompounds()
{
    static std::vector<PendingCompound> pending;
    std::erase_if(pending, [](const PendingCompound& p) {
        const NodePtr node = p.node.lock();
        return !node || !node->alive();
    });
    return pending;
}

PendingCompound* pendingFor(std::vector<PendingCompound>& pending, const Node& node, const DynamicAttrSpec& spec)
{
    for (PendingCompound& p : pending)
        if (p.node.lock().get() == &node && p.compound.isChildLine(spec)) return &p;
    return nullptr;
}

void startCompounds(const std::vector<Node*>& nodes, const DynamicAttrSpec& spec)
{
    std::vector<PendingCompound> started;
    for (Node* node : nodes) started.push_back({Scene::instance().shared(*node), CompoundInMaking(*node, spec)});
    auto& pending = pendingCompounds();
    for (PendingCompound& p : started) {
        // A compound started again on the node replaces the one left unfinished.
        std::erase_if(pending, [&](const PendingCompound& old) { return old.node.lock() == p.node.lock(); });
        pending.push_back(std::move(p));
    }
}

// A child line for each node's pending compound: all are checked on copies first.
void addChildren(CommandCall& call, const std::vector<Node*>& nodes, const DynamicAttrSpec& spec)
{
    std::vector<PendingCompound>& pending = pendingCompounds();
    std::vector<std::pair<PendingCompound*, CompoundInMaking>> next;
    std::vector<AttributePtr> whole;
    for (Node* node : nodes) {
        PendingCompound* p = pendingFor(pending, *node, spec);
        if (!p) throw SceneError("\"" + spec.parent + "\" is no compound being made on \"" + node->name() + "\"");
        next.emplace_back(p, p->compound);
        whole.push_back(next.back().second.addChild(*node, spec));
    }
    for (size_t i = 0; i < next.size(); ++i) {
        auto& [p, compound] = next[i];
        p->compound = std::move(compound);
        if (!whole[i]) continue;
        Node& node = *nodes[i];
        call.recordUndo(addAttributeRecorded(node, whole[i], "addAttr " + node.name() + "." + whole[i]->longName()));
        p->added = true;
    }
    std::erase_if(pending, [](const PendingCompound& p) { return p.added; });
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
        spec.multi = call.has("multi");
        spec.indexMatters = !call.has("indexMatters") || call.flag("indexMatters")[0].asBool();
        const std::vector<Node*> nodes = namedOrSelectedNodes(call, 0);
        spec.childCount = numberFlag(call, "numberOfChildren");
        // Every node first: a bad one changes nothing anywhere.
        if (spec.attributeType == "compound") return startCompounds(nodes, spec);
        if (!spec.parent.empty() && pendingFor(pendingCompounds(), *nodes.front(), spec))
            return addChildren(call, nodes, spec);
        if (!spec.parent.empty()) {
            std::vector<std::pair<Node*, ChildLine>> lines;
            for (Node* node : nodes) lines.emplace_back(node, childLine(*node, spec));
            for (auto& [node, line] : lines)
                if (line.look != line.child->look())
                    call.recordUndo(relookAttributeRecorded(*node, *line.child, line.look,
                                                            "addAttr " + node->name() + "." + line.look.longName));
            return;
        }
        std::vector<std::pair<Node*, AttributePtr>> additions;
        for (Node* node : nodes) additions.emplace_back(node, makeDynamicAttribute(*node, spec));
        for (auto& [node, attribute] : additions)
            call.recordUndo(addAttributeRecorded(*node, attribute, "addAttr " + node->name() + "." + attribute->longName()));
    });
}

void deleteAttrCommand(CommandCall& call)
{
    guarded(call, [&] {
        std::vector<std::pair<Node*, const Attribute*>> doomed;
        auto add = [&](Node& node, const std::string& name) {
            const Attribute* attribute = node.findAttribute(name);
            if (!attribute) throw SceneError("\"" + node.name() + "\" has no attribute \"" + name + "\"");
            checkRemovable(node, *attribute);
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
        for (auto [node, attribute] : doomed)
            call.recordUndo(removeAttributeRecorded(*node, *attribute, "deleteAttr " + node->name() + "." + attribute->longName()));
    });
}

const InitHook registerRows(InitStage::Commands, [] {
    auto& table = mel::CommandTable::instance();
    table.add({.name = "addAttr",
               .usage = "addAttr -ln NAME [-sn SHORT] [-at TYPE | -dt TYPE] [-m] [-im BOOL] [-dv V] [-min V] [-max V] "
                        "[-k BOOL] [-en \"a:b\"] [-p COMPOUND] [-nc N] [NODE...]",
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
                         {"nc", "numberOfChildren", {ArgType::Float}},
                         {"m", "multi", {}},
                         {"im", "indexMatters", {ArgType::Bool}},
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
