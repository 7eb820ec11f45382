// MEL rows for nodes: createNode, delete, rename, dgdirty.
#include <algorithm>

#include <maya/MSelectionList.h>

#include "core/Init.h"
#include "mel/Command.h"
#include "scene/undo/EditUndo.h"
#include "scene/graph/Graph.h"
#include "scene/graph/PlugPath.h"
#include "scene/Scene.h"
#include "scene/commands/CommandSupport.h"
#include "scene/selection/ActiveSelection.h"

namespace dvhost::scene {
namespace {

using mel::ArgType;
using mel::CommandCall;
using mel::MelError;

// createNode TYPE [-n NAME] [-p PARENT] [-s] [-ss]
void createNodeCommand(CommandCall& call)
{
    guarded(call, [&] {
        Scene& scene = Scene::instance();
        std::string type = call.args[0].asString();
        std::string name = call.has("name") ? call.flag("name")[0].asString() : std::string();
        // Null means no parent was asked for. The name is resolved before the node is created, so
        // a failed lookup leaves no node behind.
        Node* parent = call.has("parent") ? &namedNode(call.flag("parent")[0].asString()) : nullptr;
        // -s (shared): a node of that name and type that exists already is the one meant.
        if (call.has("shared") && !name.empty())
            if (Node* existing = scene.find(name); existing && existing->type().name() == type) {
                // Returning here records no undo entry and leaves the selection alone, since
                // nothing was created. A node of the same name but another type does not count and
                // falls through to creation.
                call.result = existing->name();
                return;
            }
        // The name may be empty, so the result and the undo label are read back from the node
        // instead of repeating the request.
        NodePtr node = scene.createNode(type, name, parent);
        call.result = node->name();
        call.recordUndo(creationUndo({node}, "createNode " + type + " -n " + node->name()));
        // The new node replaces the active selection as its only member, unless -ss was given.
        if (!call.has("skipSelect")) {
            MSelectionList selected;
            selected.add(node->object());
            setActiveSelection(selected);
        }
    });
}

// The nodes named, or the active selection's nodes; a DAG node below another one
// named is taken along with it.
std::vector<Node*> nodesToDelete(CommandCall& call)
{
    // Names given take precedence; the selection is consulted only when there are none.
    std::vector<Node*> nodes;
    std::vector<std::string> names = call.stringArgs();
    if (names.empty()) {
        nodes = selectedNodes();
        if (nodes.empty()) throw SceneError("nothing is named or selected to delete");
    }
    for (const std::string& name : names) nodes.push_back(&namedNode(name));
    // Every node is checked before any is deleted, so naming the world along with others refuses
    // the whole command.
    for (Node* node : nodes)
        if (node->isWorld()) throw SceneError("the world cannot be deleted");
    // Given a and its child b, only a is returned, so b is not recorded and deleted a second time
    // as a root of its own.
    return Scene::topmost(nodes);
}

// delete [NAME...]
void deleteCommand(CommandCall& call)
{
    guarded(call, [&] {
        std::vector<Node*> roots = nodesToDelete(call);
        std::string label = "delete";
        // The label is built while the nodes are still in the scene, and names only the topmost
        // ones.
        for (Node* node : roots) label += " " + node->name();
        // The order matters: the record is taken while the nodes are intact, the deletion works
        // from it, and only then is it moved into the undo entry, after which it must not be used
        // here.
        DeletionRecord record = recordDeletion(roots);
        deleteRecorded(record);
        call.recordUndo(deletionUndo(std::move(record), label));
    });
}

// rename OLD NEW
void renameCommand(CommandCall& call)
{
    guarded(call, [&] {
        Scene& scene = Scene::instance();
        Node& node = namedNode(call.args[0].asString());
        // Kept as a copy, because the undo entry and the shape check below need the old name after
        // the rename.
        std::string before = node.name();
        // The scene returns the name the node ended up with, and that one, not the argument, goes
        // into the result, the undo entry and the shapes' names.
        std::string after = scene.rename(node, call.args[1].asString());
        call.result = after;
        // An unchanged name leaves no undo entry and no shape to follow.
        if (after == before) return;
        call.recordUndo(renameUndo(scene.shared(node), before, after, "rename " + before + " " + after));
        // A shape named after its transform follows the transform's new name; one
        // the user named otherwise keeps its name.
        if (!node.type().hasFn(MFn::kTransform)) return;
        // Children are matched against the shape name made from the old name. Renaming a to b
        // turns a child called shapeNameFor("a") into shapeNameFor("b"), with an undo entry of its
        // own, recorded after the transform's.
        for (Node* child : node.children()) {
            if (!child->type().hasFn(MFn::kShape) || child->name() != Scene::shapeNameFor(before)) continue;
            const std::string old = child->name();
            const std::string renamed = scene.rename(*child, Scene::shapeNameFor(after));
            if (renamed != old)
                call.recordUndo(renameUndo(scene.shared(*child), old, renamed, "rename " + old + " " + renamed));
        }
    });
}

// dgdirty [-a] [NODE | NODE.ATTR ...]
void dgdirtyCommand(CommandCall& call)
{
    guarded(call, [&] {
        Scene& scene = Scene::instance();
        if (call.has("allPlugs")) {
            // A copy of the shared pointers keeps each node in existence and the loop valid even
            // if dirtying changes the scene's own list; the alive check skips nodes deleted
            // meanwhile. Names given with -a are ignored.
            const std::vector<NodePtr> nodes(scene.nodes().begin(), scene.nodes().end());
            for (const auto& node : nodes)
                if (node->alive()) dirtyNode(*node);
            return;
        }
        std::vector<std::string> names = call.stringArgs();
        if (names.empty()) throw SceneError("name a node or plug, or give -a for every node");
        // Resolve everything first, so a bad name dirties nothing.
        std::vector<Node*> nodes;
        // A name with a dot is a plug and may resolve to several, all of which are added. Whatever
        // order they were named in, whole nodes are dirtied first, then plugs.
        std::vector<PlugRef> plugs;
        for (const std::string& name : names) {
            if (name.find('.') == std::string::npos) nodes.push_back(&namedNode(name));
            else for (auto& plug : resolvePlugName(name)) plugs.push_back(std::move(plug));
        }
        for (Node* node : nodes) dirtyNode(*node);
        for (const PlugRef& plug : plugs) dirtyPlug(plug);
    });
}

// The handlers index args without checking, so minArgs here must cover what they read: one for
// createNode, two for rename. delete and dgdirty set no counts and deal with an empty list
// themselves. dgdirty is not marked undoable and records nothing.
const InitHook registerRows(InitStage::Commands, [] {
    auto& table = mel::CommandTable::instance();
    table.add({.name = "createNode",
               .usage = "createNode TYPE [-n NAME] [-p PARENT] [-s] [-ss]",
               .flags = {{"n", "name", {ArgType::String}},
                         {"p", "parent", {ArgType::String}},
                         {"s", "shared", {}},
                         {"ss", "skipSelect", {}}},
               .minArgs = 1,
               .maxArgs = 1,
               .handler = createNodeCommand,
               .undoable = true});
    table.add({.name = "delete",
               .usage = "delete [NAME...]",
               .flags = {},
               .handler = deleteCommand,
               .undoable = true});
    table.add({.name = "rename",
               .usage = "rename OLD NEW",
               .flags = {},
               .minArgs = 2,
               .maxArgs = 2,
               .handler = renameCommand,
               .undoable = true});
    table.add({.name = "dgdirty",
               .usage = "dgdirty [-a] [NODE | NODE.ATTRIBUTE...]",
               .flags = {{"a", "allPlugs", {}}},
               .handler = dgdirtyCommand});
});

} // namespace
} // namespace dvhost::scene
