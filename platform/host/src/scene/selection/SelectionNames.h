#pragma once
// Resolves names of objects and components into selection items (the forms are
// listed in MSelectionList.h). Used by MSelectionList::add and the MEL commands.

#include <string>
#include <string_view>

#include <maya/MSelectionList.h>

#include "scene/nodes/Node.h"
#include "scene/geometry/ComponentName.h"

namespace dvhost::scene {

// Adds what the name names to `list` (merging components). False with `error`
// set, and `list` unchanged, when the name matches nothing or is not valid:
// "No object matches name: foo", or what is wrong with a component.
bool addByName(MSelectionList& list, std::string_view name, std::string& error);

// The shape whose components a component name refers to: the node itself when it
// is a geometry shape, or the first geometry shape below a transform whose
// components carry that name ("cv", "vtx", "pt"). Null when there is none.
class GeometryShape;
GeometryShape* componentShape(Node& node, std::string_view componentName);

// The object name components of a shape are shown with: its transform's name when
// it is the only shape below it, else the shape's own.
std::string componentOwnerName(Node& shape);

} // namespace dvhost::scene
