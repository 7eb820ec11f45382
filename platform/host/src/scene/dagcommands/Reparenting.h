#pragma once
// What moving a DAG node under another parent changes, for the commands that
// move nodes (parent, group): the node's place before and after, and for a
// transform the values that keep it where it is in the world (its pivots, rotate
// axis and rotate order kept), or its own values when relative.

#include <string>

#include "mel/Command.h"
#include "scene/nodes/Node.h"
#include "scene/undo/DagUndo.h"

namespace dvhost::scene {

// Its position among its parent's children.
size_t childIndex(const Node& node);

// The change that moves `child` under `target` (null: the world) as child number
// `index`. Throws MelError naming the command when a transform cannot keep its
// place in the world (a parent scaled to 0).
ParentUndo::Change reparentChange(const mel::CommandCall& call, Node& child, Node* target, size_t index, bool relative);

} // namespace dvhost::scene
