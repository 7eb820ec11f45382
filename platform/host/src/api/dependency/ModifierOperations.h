#pragma once
// What an MDGModifier keeps: the operations queued and not yet done, and the
// undo entries of those done, in order. An operation performs its edit and
// appends the entries that take it back (several for MEL); it throws SceneError
// when it cannot be done.

#include <functional>
#include <string>
#include <vector>

#include <maya/MDGModifier.h>

#include "api/HandleAccess.h"
#include "scene/nodes/Node.h"
#include "undo/UndoEntry.h"

struct MDGModifier::Operations {
    struct Operation {
        std::string what; // "connect a.tx to b.ty", for the report of a failed step
        std::function<void(std::vector<dvhost::UndoEntryPtr>& done)> perform;
    };
    std::vector<Operation> queued; // [0, performed) done, the rest waiting for doIt
    size_t performed = 0;
    std::vector<dvhost::UndoEntryPtr> done;
    bool undone = false; // undoIt took back everything done; doIt redoes it

    void add(std::string what, std::function<void(std::vector<dvhost::UndoEntryPtr>&)> perform)
    {
        queued.push_back({std::move(what), std::move(perform)});
    }
};

namespace dvhost::scene {

// A node a modifier has made but not yet put in the scene has no id yet.
inline bool isUnborn(const Node& node) { return !node.alive() && node.id() == 0; }

// A node handle an operation may name: a live node or one a modifier will make; null otherwise.
inline NodePtr usableNode(const MObject& object)
{
    Node* node = objectAs<Node>(dvhost::objectOf(object));
    if (!node || node->isWorld() || !(node->alive() || isUnborn(*node))) return nullptr;
    return std::static_pointer_cast<Node>(node->shared_from_this());
}

} // namespace dvhost::scene
