#pragma once
// Attributes added to one node, taken off it and renamed, each with the undo
// entry that takes it back. MEL (addAttr, deleteAttr), MFnDependencyNode and
// MDGModifier all go through these, so they check and edit alike.

#include <string>

#include "scene/nodes/Node.h"
#include "undo/UndoEntry.h"

namespace dvhost::scene {

// Whether an attribute made elsewhere (an MFn*Attribute's create, addAttr) may be
// added to the node: top-level, on no node type and no other node, its names and
// its children's free on the node. Throws SceneError saying why not.
void checkAddable(const Node& node, const Attribute& attribute);
// Adds it (checked first); the entry that takes it off again.
UndoEntryPtr addAttributeRecorded(Node& node, const AttributePtr& attribute, std::string label);

// Whether the attribute may be removed: one added to this node, not a child of
// one. Throws SceneError saying why not.
void checkRemovable(const Node& node, const Attribute& attribute);
// Removes it (checked first) with its values, breaking its connections; the entry
// that puts it back with them.
UndoEntryPtr removeAttributeRecorded(Node& node, const Attribute& attribute, std::string label);

// Gives an attribute added to the node (or a child of one) new names and unit;
// the names must be valid and free on the node (its own old names excepted). The
// entry that gives the old look back. renameAttributeRecorded keeps the unit.
UndoEntryPtr relookAttributeRecorded(Node& node, const Attribute& attribute, const Attribute::Look& look,
                                     std::string label);
UndoEntryPtr renameAttributeRecorded(Node& node, const Attribute& attribute, const std::string& shortName,
                                     const std::string& longName, std::string label);

} // namespace dvhost::scene
