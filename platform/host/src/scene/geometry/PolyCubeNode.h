#pragma once
// The construction history of polyCube: a node of type polyCube ("polyCube1")
// holding how the cube was made, its output connected to the mesh's inMesh, as
// the real host keeps it.
//
// Attributes (long / short): width w, height h, depth d (doubles, default 1),
// subdivisionsWidth sw, subdivisionsHeight sh, subdivisionsDepth sd (ints,
// default 1), output out -> the shape's inMesh i.
//
// The graph of this host carries no mesh data: the link says where the mesh came
// from (listConnections, graph walks and scene files see it), while the shape
// keeps its own points, so a later edit of the sizes does not rebuild it. The
// node exists for the shape: deleting the shape (or its transform) takes it too.

#include <vector>

#include "scene/nodes/Node.h"

namespace dvhost::scene {

struct CubeSizes {
    double width = 1, height = 1, depth = 1;
    int subdivisionsWidth = 1, subdivisionsHeight = 1, subdivisionsDepth = 1;
};

// Makes the history node (the next free "polyCubeN") with the sizes, feeding the mesh's inMesh.
NodePtr addCubeHistory(Node& mesh, const CubeSizes& sizes);

// The history nodes (polyCube, makeNurbSphere) that feed the node and nothing
// else: they go when it goes.
std::vector<Node*> historyOf(const Node& node);

} // namespace dvhost::scene
