#pragma once
// Between API handles and the scene's nodes.

#include <maya/MDagPath.h>
#include <maya/MObject.h>

#include "scene/nodes/Node.h"

namespace dvhost::scene {

// The node a handle refers to while it is alive, or null. Inline: function sets
// ask on every call.
inline Node* nodeOf(const MObject& object)
{
    Node* node = dvhost::nodeIn(object);
    return node && node->alive() ? node : nullptr;
}
// The same for DAG nodes only (the world included).
inline Node* dagNodeOf(const MObject& object)
{
    Node* node = nodeOf(object);
    return node && node->isDag() ? node : nullptr;
}
// The last node of a path while it is alive, or null.
Node* nodeOf(const MDagPath& path);
MDagPath pathTo(Node& node);
// The shapes directly below a node, in child order.
std::vector<Node*> shapesBelow(Node& node);

} // namespace dvhost::scene
