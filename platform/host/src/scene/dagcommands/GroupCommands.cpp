// The rows group and duplicate.
//
// group [-em] [-n NAME] [-w | -p PARENT] [-r] [OBJECT...]
//   Makes a transform (group1, group2..., or NAME) and moves the objects (or, with
//   none named, the selected ones) under it; -em makes it empty. The group goes
//   under PARENT with -p, under the world with -w, and otherwise under the lowest
//   transform every object is below (the world when there is none). Its values are
//   the defaults, so its pivots are at its parent's origin. The objects keep their
//   place in the world, or with -r their own values. Selects the group and returns
//   its name. Every name is checked first; then nothing or everything changes.
//
// duplicate [-rr] [-n NAME] [OBJECT...]
//   Copies the transforms named (or selected), each with everything below it, under
//   the same parent with the same values (connections are not copied). A copy is
//   named with the next free number after the original's ("pCube1" -> "pCube2"), or
//   NAME (NAME1... for further roots); a shape named after its transform is named
//   after the copy ("pCubeShape2"). Selects the copies and returns their names:
//   each copied root followed by the transforms copied below it, or only the roots
//   with -rr.
//
// Both are undoable: undo removes what was made and puts back what moved and what
// was selected; redo brings the same nodes back.
#include <algorithm>

#include "core/Init.h"
#include "mel/MelError.h"
#include "scene/Scene.h"
#include "scene/commands/CommandSupport.h"
#include "scene/dag/DagAccess.h"
#include "scene/dag/TransformNode.h"
#include "scene/dagcommands/DagCommandArgs.h"
#include "scene/dagcommands/Reparenting.h"
#include "scene/selection/ActiveSelection.h"
#include "scene/undo/DagUndo.h"
#include "scene/undo/EditUndo.h"
#include "scene/values/SavedValues.h"

namespace dvhost::scene {
namespace {

using mel::ArgType;
using mel::CommandCall;
using mel::MelError;

// The transforms named, or the selected ones; each once, in the order given.
std::vector<Node*> transformsNamedOrSelected(const CommandCall& call)
{
    std::vector<Node*> nodes;
    const std::vector<std::string> names = wordsFrom(call, 0);
    if (names.empty()) {
        nodes = selectedNodes();
        if (nodes.empty()) throw MelError(call.name + ": name the objects or select them");
    }
    for (const std::string& name : names) {
        Node* node = Scene::instance().find(name);
        if (!node) throw MelError(call.name + ": No object matches name: " + name);
        nodes.push_back(node);
    }
    std::vector<Node*> unique;
    for (Node* node : nodes) {
        if (!node->isDag() || !isTransform(*node))
            throw MelError(call.name + ": " + node->name() + " is not a transform");
        if (std::find(unique.begin(), unique.end(), node) == unique.end()) unique.push_back(node);
    }
    return unique;
}

// Selects the nodes, recording the change for undo.
void selectMade(CommandCall& call, const std::vector<Node*>& nodes)
{
    const MSelectionList before = activeSelection();
    MSelectionList after;
    for (Node* node : nodes) after.add(pathTo(*node));
    if (setActiveSelection(after))
        call.recordUndo(std::make_unique<SelectionUndo>(before, after));
}

std::string wantedName(const CommandCall& call)
{
    if (!call.has("name")) return {};
    std::string wanted = call.flag("name")[0].asString();
    if (!Scene::isValidName(wanted))
        throw MelError(call.name + ": \"" + wanted +
                       "\" is not a valid name (letters, digits and underscores, not starting with a digit)");
    return wanted;
}

// The lowest transform that every node is below; null for the world.
Node* lowestCommonParent(const std::vector<Node*>& nodes)
{
    if (nodes.empty()) return nullptr;
    for (Node* candidate = nodes.front()->parent(); candidate && !candidate->isWorld(); candidate = candidate->parent())
        if (std::all_of(nodes.begin(), nodes.end(), [&](Node* n) { return candidate->isAncestorOf(*n); })) return candidate;
    return nullptr;
}

void groupCommand(CommandCall& call)
{
    const std::vector<Node*> objects = call.has("empty") ? std::vector<Node*>{} : transformsNamedOrSelected(call);
    if (call.has("empty") && !wordsFrom(call, 0).empty()) throw MelError("group: -em makes an empty group; name no objects");
    if (call.has("world") && call.has("parent")) throw MelError("group: give -w or -p, not both");
    Node* parent = nullptr;
    if (call.has("parent")) {
        const std::string name = call.flag("parent")[0].asString();
        parent = Scene::instance().find(name);
        if (!parent) throw MelError("group: No object matches name: " + name);
        if (!parent->isDag() || !isTransform(*parent)) throw MelError("group: " + name + " is not a transform");
        for (Node* object : objects)
            if (object == parent || object->isAncestorOf(*parent))
                throw MelError("group: " + object->name() + " cannot go into a group below itself");
    } else if (!call.has("world")) {
        parent = lowestCommonParent(objects);
    }
    const std::string wanted = wantedName(call);

    guarded(call, [&] {
        NodePtr group = Scene::instance().createNode("transform", wanted.empty() ? Scene::instance().uniqueName("", "group") : wanted, parent);
        call.recordUndo(creationUndo({group}, "group " + group->name()));
        std::vector<ParentUndo::Change> changes;
        for (Node* object : objects)
            changes.push_back(reparentChange(call, *object, group.get(), changes.size(), call.has("relative")));
        if (!changes.empty()) {
            auto entry = std::make_unique<ParentUndo>(std::move(changes));
            entry->redo();
            call.recordUndo(std::move(entry));
        }
        selectMade(call, {group.get()});
        call.result = group->name();
    });
}

// Copies `original` and everything below it under `parent` (null: the world);
// the copies, top first, go to `made`.
Node& copyTree(Node& original, Node* parent, const std::string& wanted, std::vector<Node*>& made)
{
    Scene& scene = Scene::instance();
    std::string name = wanted.empty() ? original.name() : wanted;
    if (Node* up = original.parent(); wanted.empty() && parent && up && original.name() == Scene::shapeNameFor(up->name()))
        name = Scene::shapeNameFor(parent->name());
    NodePtr copy = scene.createNode(original.type().name(), name, parent);
    made.push_back(copy.get());
    applyValues(copy, collectValues(original, ValueFilter::Restorable));
    const std::vector<Node*> children = original.children(); // copying does not change them, but keep a stable list
    for (Node* child : children) copyTree(*child, copy.get(), {}, made);
    return *copy;
}

void duplicateCommand(CommandCall& call)
{
    std::vector<Node*> originals = transformsNamedOrSelected(call);
    // A node below another one named is copied with it.
    std::erase_if(originals, [&](Node* n) {
        return std::any_of(originals.begin(), originals.end(), [&](Node* other) { return other->isAncestorOf(*n); });
    });
    const std::string wanted = wantedName(call);
    guarded(call, [&] {
        std::vector<Node*> roots;
        std::vector<std::string> result;
        for (Node* original : originals) {
            Node* up = original->parent();
            std::vector<Node*> made;
            try {
                roots.push_back(&copyTree(*original, up && !up->isWorld() ? up : nullptr, wanted, made));
            } catch (...) {
                if (!made.empty()) Scene::instance().deleteNode(*made.front()); // no half copy stays behind
                throw;
            }
            call.recordUndo(creationUndo({Scene::instance().shared(*roots.back())}, "duplicate " + original->name()));
            for (Node* copy : made)
                if (copy == roots.back() || (!call.has("returnRootsOnly") && isTransform(*copy))) result.push_back(copy->name());
        }
        selectMade(call, roots);
        call.result = mel::Value(std::move(result));
    });
}

const InitHook registerRows(InitStage::Commands, [] {
    auto& table = mel::CommandTable::instance();
    table.add({.name = "group",
               .usage = "group [-em] [-n NAME] [-w | -p PARENT] [-r] [OBJECT...]",
               .flags = {{"em", "empty", {}},
                         {"n", "name", {ArgType::String}},
                         {"w", "world", {}},
                         {"p", "parent", {ArgType::String}},
                         {"r", "relative", {}},
                         {"a", "absolute", {}}},
               .handler = groupCommand,
               .undoable = true});
    table.add({.name = "duplicate",
               .usage = "duplicate [-rr] [-n NAME] [OBJECT...]",
               .flags = {{"rr", "returnRootsOnly", {}}, {"n", "name", {ArgType::String}}},
               .handler = duplicateCommand,
               .undoable = true});
});

} // namespace
} // namespace dvhost::scene
