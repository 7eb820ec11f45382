/*
 * Turns paths into nodes and back, and lists a node's live shapes, leaning on the inline handle
 * checks for liveness.
 */
#include "scene/dag/DagAccess.h"
#include "api/HandleAccess.h"

namespace dvhost::scene {

Node* nodeOf(const MDagPath& path) { return dagNodeOf(path.node()); }

MDagPath pathTo(Node& node)
{
    MDagPath path;
    // An instanced node has several paths; this yields one of them.
    MDagPath::getAPathTo(node.object(), path);
    return path;
}

std::vector<Node*> shapesBelow(Node& node)
{
    std::vector<Node*> shapes;
    for (Node* child : node.children())
        if (child->alive() && child->type().hasFn(MFn::kShape)) shapes.push_back(child);
    return shapes;
}

} // namespace dvhost::scene
