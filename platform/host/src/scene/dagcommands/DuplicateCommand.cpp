// The duplicate row.
//
// duplicate [-rr] [-rc] [-po] [-ic] [-un] [-st] [-n NAME] [OBJECT...]
//   Copies the transforms named (or selected), each with everything below it (with
//   -po the transform alone), under the same parent. A copy has the original's
//   values, its locks and the attributes added to it (with their values). A copy is
//   named with the next free number after the original's ("pCube1" -> "pCube2"), or
//   NAME (NAME1... for further roots); a shape named after its transform is named
//   after the copy ("pCubeShape2"). Names are unique across this host's scene, so
//   the nodes copied below a root always get new names: -rc asks for what happens
//   anyway. Connections are not copied, except:
//     -ic  the copies' inputs come from the same plugs as the originals' (through
//          conversion nodes of their own where units differ);
//     -un  the dependency nodes upstream of the copied nodes (their history, what
//          drives them) are copied too and linked to the copies as the originals
//          are; DAG nodes and default nodes upstream are linked, not copied.
//   -st (smart transform): when the object is the copy the last duplicate made, the
//   new copy is moved, turned and scaled from it as that copy was from its original
//   (translate and rotate differences added, scale ratios multiplied), so repeated
//   duplicates go on stepping.
//   Selects the copies and returns their names: each copied root followed by the
//   transforms copied below it (and, with -un, the upstream copies), or only the
//   roots with -rr.
//
// Undoable: undo removes what was made; redo brings the same nodes back.
#include <algorithm>
#include <map>
#include <memory>

#include "core/Init.h"
#include "mel/MelError.h"
#include "scene/Scene.h"
#include "scene/commands/CommandSupport.h"
#include "scene/dag/TransformNode.h"
#include "scene/dagcommands/DagCommandArgs.h"
#include "scene/graph/Graph.h"
#include "scene/graph/PlugPath.h"
#include "scene/graph/UnitConversion.h"
#include "scene/undo/EditUndo.h"
#include "scene/values/SavedValues.h"

namespace dvhost::scene {
namespace {

using mel::ArgType;
using mel::CommandCall;
using mel::MelError;

// The originals' copies, in the order made.
struct Copies {
    std::map<const Node*, NodePtr> of;
    std::vector<std::pair<Node*, NodePtr>> made; // original, copy

    NodePtr copyOf(const Node& original) const
    {
        auto found = of.find(&original);
        return found == of.end() ? nullptr : found->second;
    }
};

// A copy of one node with its added attributes and values (locks come last, once
// the copy's inputs are linked).
NodePtr copyNode(Node& original, Node* parent, const std::string& name, Copies& copies)
{
    NodePtr copy = Scene::instance().createNode(original.type().name(), name, parent);
    copies.of[&original] = copy;
    copies.made.emplace_back(&original, copy);
    for (const AttributePtr& attribute : original.dynamicAttributes()) copy->addDynamicAttribute(attribute->copy());
    applyValues(copy, collectValues(original, ValueFilter::Restorable));
    return copy;
}

// Copies `original` (and, unless parentOnly, everything below it) under `parent`
// (null: the world); the root's copy.
NodePtr copyTree(Node& original, Node* parent, const std::string& wanted, bool parentOnly, Copies& copies)
{
    std::string name = wanted.empty() ? original.name() : wanted;
    if (Node* up = original.parent(); wanted.empty() && parent && up && original.name() == Scene::shapeNameFor(up->name()))
        name = Scene::shapeNameFor(parent->name());
    NodePtr copy = copyNode(original, parent, name, copies);
    if (!parentOnly) {
        const std::vector<Node*> children(original.children().begin(), original.children().end()); // a stable list while copies are added
        for (Node* child : children) copyTree(*child, copy.get(), {}, false, copies);
    }
    return copy;
}

// What feeds the node's plugs, looking past conversion nodes (a copy gets its own).
std::vector<std::pair<PlugRef, PlugRef>> inputsOf(Node& node)
{
    std::vector<std::pair<PlugRef, PlugRef>> inputs; // source, destination on the node
    for (const auto& connection : node.connections()) {
        if (connection->destination.node.get() != &node) continue;
        for (const PlugRef& source : pastConversion(connection->source))
            inputs.emplace_back(source, connection->destination);
    }
    return inputs;
}

// The dependency nodes upstream of the copied ones, nearest first: neither DAG
// nodes, default nodes nor conversion nodes (walked past), nor nodes copied already.
std::vector<Node*> upstreamOf(const Copies& copies)
{
    std::vector<Node*> found;
    std::vector<Node*> walk;
    for (const auto& [original, copy] : copies.made) walk.push_back(original);
    for (size_t i = 0; i < walk.size(); ++i)
        for (const auto& [source, destination] : inputsOf(*walk[i])) {
            Node* up = source.node.get();
            if (up->isDag() || up->isDefault() || copies.of.count(up) ||
                std::find(found.begin(), found.end(), up) != found.end())
                continue;
            found.push_back(up);
            walk.push_back(up);
        }
    return found;
}

// Translate and rotate differences added, scale ratios multiplied: the step from
// `from` to `to`, taken again from `to`, written to `onto`.
void stepOn(const Node& from, Node& to, Node& onto)
{
    for (const char* name : {"translate", "rotate", "scale"}) {
        const Attribute* attribute = to.findAttribute(name);
        if (!attribute) continue;
        const std::vector<DataValue> a = getValues(const_cast<Node&>(from).plug(*attribute));
        const std::vector<DataValue> b = getValues(to.plug(*attribute));
        std::vector<DataValue> next;
        for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
            const double x = toDouble(a[i]), y = toDouble(b[i]);
            if (name[0] != 's') next.emplace_back(y + (y - x));
            else next.emplace_back(x != 0.0 ? y * (y / x) : y);
        }
        setValues(onto.plug(*attribute), next);
    }
}

// The last duplicate's original and copy, for -st.
struct LastDuplicate {
    std::weak_ptr<Node> original, copy;
};
LastDuplicate g_last;

void duplicateCommand(CommandCall& call)
{
    std::vector<Node*> originals = transformsNamedOrSelected(call);
    // A node below another one named is copied with it.
    std::erase_if(originals, [&](Node* n) {
        return std::any_of(originals.begin(), originals.end(), [&](Node* other) { return other->isAncestorOf(*n); });
    });
    const std::string wanted = wantedName(call);
    const bool parentOnly = call.has("parentOnly"), inputs = call.has("inputConnections"),
               upstream = call.has("upstreamNodes");
    guarded(call, [&] {
        Copies copies;
        std::vector<NodePtr> roots;
        size_t inTrees = 0;
        try {
            for (Node* original : originals) {
                Node* up = original->parent();
                roots.push_back(copyTree(*original, up && !up->isWorld() ? up : nullptr, wanted, parentOnly, copies));
            }
            inTrees = copies.made.size();
            if (upstream)
                for (Node* node : upstreamOf(copies)) copyNode(*node, nullptr, node->name(), copies);
        } catch (...) {
            // No half copy stays behind (the roots take what is below them).
            for (auto it = copies.made.rbegin(); it != copies.made.rend(); ++it)
                if (it->second->alive()) Scene::instance().deleteNode(*it->second);
            throw;
        }
        std::vector<NodePtr> made = roots;
        for (size_t i = inTrees; i < copies.made.size(); ++i) made.push_back(copies.made[i].second);
        call.recordUndo(creationUndo(made, "duplicate " + originals.front()->name()));
        // From here a failure is rolled back with the command's undo.
        if (call.has("smartTransform")) {
            const NodePtr lastCopy = g_last.copy.lock(), lastOriginal = g_last.original.lock();
            if (originals.size() == 1 && lastCopy.get() == originals[0] && lastOriginal && lastOriginal->alive())
                stepOn(*lastOriginal, *originals[0], *roots[0]);
        }
        // The copies' inputs: from the originals' sources, or the copies of them.
        if (inputs || upstream)
            for (const auto& [original, copy] : copies.made)
                for (const auto& [source, destination] : inputsOf(*original)) {
                    const NodePtr sourceCopy = copies.copyOf(*source.node);
                    const PlugRef from = sourceCopy ? resolvePlug(sourceCopy, source.attributePath()) : source;
                    const PlugRef to = resolvePlug(copy, destination.attributePath());
                    call.recordUndo(connectRecorded(from, to, false, "connectAttr " + from.name() + " " + to.name()));
                }
        for (const auto& [original, copy] : copies.made)
            for (const PlugRef& locked : lockedPlugs(*original)) setLocked(resolvePlug(copy, locked.attributePath()), true);

        std::vector<std::string> result;
        for (size_t i = 0; i < copies.made.size(); ++i) {
            const NodePtr& copy = copies.made[i].second;
            const bool root = std::find(roots.begin(), roots.end(), copy) != roots.end();
            if (root || (!call.has("returnRootsOnly") && (i >= inTrees || isTransform(*copy)))) result.push_back(copy->name());
        }
        std::vector<Node*> selected;
        for (const NodePtr& root : roots) selected.push_back(root.get());
        selectMade(call, selected);
        call.result = mel::Value(std::move(result));
        g_last = originals.size() == 1 ? LastDuplicate{Scene::instance().shared(*originals[0]), roots[0]} : LastDuplicate{};
    });
}

const InitHook registerRows(InitStage::Commands, [] {
    mel::CommandTable::instance().add({.name = "duplicate",
                                       .usage = "duplicate [-rr] [-rc] [-po] [-ic] [-un] [-st] [-n NAME] [OBJECT...]",
                                       .flags = {{"rr", "returnRootsOnly", {}},
                                                 {"rc", "renameChildren", {}},
                                                 {"po", "parentOnly", {}},
                                                 {"ic", "inputConnections", {}},
                                                 {"un", "upstreamNodes", {}},
                                                 {"st", "smartTransform", {}},
                                                 {"n", "name", {ArgType::String}}},
                                       .handler = duplicateCommand,
                                       .undoable = true});
});

} // namespace
} // namespace dvhost::scene
