// The rows parent and lookThru.
//
// parent [-r] [-s] OBJECT... PARENT      parent [-w] [-r] [-s] OBJECT...
//   Moves the objects under PARENT (a transform), or under the world with -w.
//   Transforms keep their place in the world: their values are recomputed under
//   the new parent (their pivots, rotate order and rotate axis kept); with -r they
//   keep their values instead. Shapes move only with -s, always keeping their
//   points. An object already under the parent is left there with a warning.
//   Every name and the hierarchy are checked first (no object may go under itself
//   or below itself); then nothing or everything changes. Returns the objects'
//   names. Undoable.
//
// lookThru CAMERA       lookThru -q
//   The active view looks through the camera (its transform or its shape). The
//   query gives the camera's transform name. Not undoable, as view changes are not.
#include "core/Init.h"
#include "mel/MelError.h"
#include "scene/Scene.h"
#include "scene/dag/TransformNode.h"
#include "scene/dagcommands/DagCommandArgs.h"
#include "scene/dagcommands/Reparenting.h"
#include "scene/undo/DagUndo.h"
#include "scene/view/ActiveView.h"

namespace dvhost::scene {
namespace {

using mel::CommandCall;
using mel::MelError;

Node& named(const CommandCall& call, const std::string& name)
{
    Node* node = Scene::instance().find(name);
    if (!node) throw MelError(call.name + ": No object matches name: " + name);
    return *node;
}

void parentCommand(CommandCall& call)
{
    std::vector<std::string> names = wordsFrom(call, 0);
    const bool toWorld = call.has("world");
    if (names.empty() || (!toWorld && names.size() < 2))
        throw MelError("parent: name the objects and then the new parent (or give -w)");
    Node* target = nullptr; // null: the world
    if (!toWorld) {
        target = &named(call, names.back());
        names.pop_back();
        if (!target->isDag() || !isTransform(*target))
            throw MelError("parent: " + target->name() + " is not a transform; only transforms can be parents");
    }
    Scene& scene = Scene::instance();

    std::vector<ParentUndo::Change> changes;
    std::vector<Node*> moving;
    for (const std::string& name : names) {
        Node& child = named(call, name);
        if (!child.isDag() || child.isWorld()) throw MelError("parent: " + child.name() + " is not a DAG object");
        const bool transform = isTransform(child);
        if (!transform && !call.has("shape"))
            throw MelError("parent: " + child.name() + " is a shape; give -s to move shapes");
        if (target && (target == &child || child.isAncestorOf(*target)))
            throw MelError("parent: " + child.name() + " cannot go under " + target->name() + ", which is itself or below it");
        if (child.parent() == (target ? target : &scene.world())) {
            mel::warn("parent: " + child.name() + " is already a child of " + (target ? target->name() : "the world"));
            continue;
        }
        if (std::find(moving.begin(), moving.end(), &child) != moving.end()) continue;
        const size_t index = (target ? target : &scene.world())->children().size() + changes.size();
        ParentUndo::Change c = reparentChange(call, child, target, index, call.has("relative"));
        changes.push_back(std::move(c));
        moving.push_back(&child);
    }
    std::vector<std::string> result;
    for (Node* child : moving) result.push_back(child->name());
    if (changes.empty()) {
        call.result = mel::Value(std::move(result));
        return;
    }
    auto entry = std::make_unique<ParentUndo>(changes);
    entry->redo();
    call.recordUndo(std::move(entry));
    call.result = mel::Value(std::move(result));
}

void lookThruCommand(CommandCall& call)
{
    if (call.query()) {
        Node* camera = activeCamera();
        if (!camera) throw MelError("lookThru: the view's camera has been deleted");
        Node* parent = camera->parent();
        call.result = mel::Value(parent && !parent->isWorld() ? parent->name() : camera->name());
        return;
    }
    const std::vector<std::string> names = wordsFrom(call, 0);
    if (names.size() != 1) throw MelError("lookThru: name one camera");
    Node& node = named(call, names.front());
    if (!setActiveCamera(node)) throw MelError("lookThru: " + node.name() + " is not a camera");
}

const InitHook registerRows(InitStage::Commands, [] {
    auto& table = mel::CommandTable::instance();
    table.add({.name = "parent",
               .usage = "parent [-w] [-r] [-s] OBJECT... [PARENT]",
               .flags = {{"w", "world", {}}, {"r", "relative", {}}, {"s", "shape", {}}, {"a", "absolute", {}}},
               .handler = parentCommand,
               .undoable = true});
    table.add({.name = "lookThru",
               .usage = "lookThru CAMERA | lookThru -q",
               .flags = {{"q", "query", {}}},
               .maxArgs = 1,
               .handler = lookThruCommand});
});

} // namespace
} // namespace dvhost::scene
