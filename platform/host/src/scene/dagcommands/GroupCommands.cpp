// The group row.
//
// group [-em] [-n NAME | -uag TRANSFORM] [-w | -p PARENT] [-r] [OBJECT...]
//   Makes a transform (group1, group2..., or NAME) and moves the objects (or, with
//   none named, the selected ones) under it; -em makes it empty. -uag uses the
//   transform given as the group instead, one under the world with no children
//   (it keeps its own values and its place in the world). The group goes
//   under PARENT with -p, under the world with -w, and otherwise under the lowest
//   transform every object is below (the world when there is none). Its values are
//   the defaults, so its pivots are at its parent's origin. The objects keep their
//   place in the world, or with -r their own values. Selects the group and returns
//   its name. Every name is checked first; then nothing or everything changes.
//
// Undoable: undo removes what was made and puts back what moved and what was
// selected; redo brings the same nodes back.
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

// The lowest transform that every node is below; null for the world.
Node* lowestCommonParent(const std::vector<Node*>& nodes)
{
    if (nodes.empty()) return nullptr;
    for (Node* candidate = nodes.front()->parent(); candidate && !candidate->isWorld(); candidate = candidate->parent())
        if (std::all_of(nodes.begin(), nodes.end(), [&](Node* n) { return candidate->isAncestorOf(*n); })) return candidate;
    return nullptr;
}

// The transform -uag names: under the world, without children, and neither one of
// the objects nor the parent the group is to go under.
Node& groupToUse(const CommandCall& call, const std::vector<Node*>& objects, const Node* parent)
{
    if (call.has("empty")) throw MelError("group: -uag gives the group; -em makes a new one");
    if (call.has("name")) throw MelError("group: give -n or -uag, not both");
    const std::string name = call.flag("useAsGroup")[0].asString();
    Node* given = Scene::instance().find(name);
    if (!given) throw MelError("group: No object matches name: " + name);
    if (!given->isDag() || !isTransform(*given)) throw MelError("group: " + name + " is not a transform");
    if ((given->parent() && !given->parent()->isWorld()) || !given->children().empty())
        throw MelError("group: " + name + " is not under the world or has children; -uag takes an empty transform at the top");
    if (given == parent || std::find(objects.begin(), objects.end(), given) != objects.end())
        throw MelError("group: " + name + " cannot group itself");
    return *given;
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
    Node* given = call.has("useAsGroup") ? &groupToUse(call, objects, parent) : nullptr;

    guarded(call, [&] {
        NodePtr group;
        if (given) {
            group = Scene::instance().shared(*given);
            if (parent) {
                auto entry = std::make_unique<ParentUndo>(std::vector<ParentUndo::Change>{
                    reparentChange(call, *given, parent, parent->children().size(), false)});
                entry->redo();
                call.recordUndo(std::move(entry));
            }
        } else {
            group = Scene::instance().createNode("transform", wanted.empty() ? Scene::instance().uniqueName("", "group") : wanted, parent);
            call.recordUndo(creationUndo({group}, "group " + group->name()));
        }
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

const InitHook registerRows(InitStage::Commands, [] {
    auto& table = mel::CommandTable::instance();
    table.add({.name = "group",
               .usage = "group [-em] [-n NAME | -uag TRANSFORM] [-w | -p PARENT] [-r] [OBJECT...]",
               .flags = {{"em", "empty", {}},
                         {"n", "name", {ArgType::String}},
                         {"uag", "useAsGroup", {ArgType::String}},
                         {"w", "world", {}},
                         {"p", "parent", {ArgType::String}},
                         {"r", "relative", {}},
                         {"a", "absolute", {}}},
               .handler = groupCommand,
               .undoable = true});
});

} // namespace
} // namespace dvhost::scene
