#pragma once
// The attributes the creators' history nodes (polyCube, makeNurbSphere) are made
// of: sizes, counts and the output that feeds their shape.

#include "scene/nodes/NodeType.h"
#include "scene/values/Attribute.h"

namespace dvhost::scene {

// Adds the attribute to the history type; a clash is a SceneError naming the type.
const Attribute* addHistoryAttribute(NodeType& type, const AttributePtr& attribute);
// A length (centimetres, not below 0).
const Attribute* addHistorySize(NodeType& type, const char* longName, const char* shortName, double value);
// A whole number, not below `minimum`.
const Attribute* addHistoryCount(NodeType& type, const char* longName, const char* shortName, int value, int minimum);
// The output linked to the shape: read only, hidden, not saved (the link is).
const Attribute* addHistoryOutput(NodeType& type, const char* longName, const char* shortName);

} // namespace dvhost::scene
