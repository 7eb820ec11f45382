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
// from (listConnections, graph walks and scene files see it), and the shape keeps
// its own points. An edit of the sizes or subdivisions rebuilds the mesh it feeds
// at once, keeping what was moved by hand: each point's offset from where the cube
// last made it is added to the new place. A change of subdivisions renumbers the
// points, so it rebuilds only a mesh with no point moved by hand (or one within
// the host's point limit); otherwise the mesh keeps its subdivisions, the sizes
// still follow, and a warning says so. Nothing is rebuilt while the node feeds
// no mesh. The node exists for the shape: deleting the shape (or its transform)
// takes it too.

#include <vector>

#include "scene/nodes/Node.h"

namespace dvhost::scene {

struct CubeSizes {
    double width = 1, height = 1, depth = 1;
    int subdivisionsWidth = 1, subdivisionsHeight = 1, subdivisionsDepth = 1;
    bool operator==(const CubeSizes&) const = default;
};

// Makes the history node (the next free "polyCubeN") with the sizes, feeding the mesh's inMesh.
NodePtr addCubeHistory(Node& mesh, const CubeSizes& sizes);

// The history nodes (polyCube, makeNurbSphere) that feed the node and nothing
// else: they go when it goes.
std::vector<Node*> historyOf(const Node& node);

} // namespace dvhost::scene
