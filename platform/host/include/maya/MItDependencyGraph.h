#pragma once
// Walks the dependency graph from a root node along connections, downstream
// (to what the root feeds) or upstream (to what feeds it), depth first or
// breadth first, visiting each node once. At node level every connection of a
// node leads on; at plug level only connections reached through the plugs the
// root plug affects or is affected by (attributeAffects) lead on.
//
// The filter (an MFn type; kInvalid for none) selects which nodes the iteration
// stops at, the root included. thisNode() right after construction is the first
// matching node in the traversal; when no node matches, construction reports
// kFailure and the iterator is done.

#include <vector>

#include <maya/MApiExport.h>
#include <maya/MFn.h>
#include <maya/MObject.h>
#include <maya/MPlug.h>
#include <maya/MStatus.h>

namespace dvhost::scene {
class Node;
}

class DV_API MItDependencyGraph {
public:
    enum Direction { kDownstream = 0, kUpstream = 1 };
    enum Traversal { kDepthFirst = 0, kBreadthFirst = 1 };
    enum Level { kNodeLevel = 0, kPlugLevel = 1 };

    MItDependencyGraph(const MObject& rootNode, MFn::Type filter = MFn::kInvalid, Direction direction = kDownstream,
                       Traversal traversal = kDepthFirst, Level level = kNodeLevel, MStatus* status = nullptr);
    MItDependencyGraph(const MPlug& rootPlug, MFn::Type filter = MFn::kInvalid, Direction direction = kDownstream,
                       Traversal traversal = kDepthFirst, Level level = kPlugLevel, MStatus* status = nullptr);

    bool isDone(MStatus* status = nullptr) const;
    MStatus next();
    MStatus reset();
    MObject thisNode(MStatus* status = nullptr) const;
    MObject currentItem(MStatus* status = nullptr) const { return thisNode(status); }
    // The plug through which the current node was reached (the root plug for the root).
    MPlug thisPlug(MStatus* status = nullptr) const;
    MObject rootNode(MStatus* status = nullptr) const;
    MFn::Type currentFilter() const { return m_filter; }

private:
    struct Item {
        MObject node;
        MPlug plug;
    };
    // Takes the root node and walks from it.
    void start(const MObject& rootNode, MStatus* status);
    // The root is alive.
    void walk(dvhost::scene::Node& root, const MPlug* rootPlug);

    MObject m_root;
    MFn::Type m_filter;
    Direction m_direction;
    Traversal m_traversal;
    Level m_level;
    std::vector<Item> m_items;
    size_t m_position = 0;
};
