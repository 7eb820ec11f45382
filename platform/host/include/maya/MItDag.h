#pragma once
// Walks the DAG below a root (the world by default), the root first, depth
// first (a node's children, in child order, before its next sibling) or
// breadth first (level by level). With a filter only nodes of that
// function-set type are visited; the walk still goes through the others.
// prune leaves out what lies below the current node. A node deleted while the
// walk goes on is passed over. Main-thread only.

#include <deque>
#include <memory>

#include <maya/MApiExport.h>
#include <maya/MDagPath.h>
#include <maya/MFn.h>
#include <maya/MObject.h>
#include <maya/MStatus.h>
#include <maya/MString.h>

namespace dvhost::scene { class Node; }

class DV_API MItDag {
public:
    enum TraversalType { kInvalidType = 0, kDepthFirst, kBreadthFirst };

    explicit MItDag(TraversalType type = kDepthFirst, MFn::Type filter = MFn::kInvalid, MStatus* status = nullptr);

    MStatus reset();
    MStatus reset(const MObject& root, TraversalType type = kDepthFirst, MFn::Type filter = MFn::kInvalid);
    MStatus reset(const MDagPath& root, TraversalType type = kDepthFirst, MFn::Type filter = MFn::kInvalid);

    bool isDone(MStatus* status = nullptr) const;
    MStatus next();
    MStatus prune();

    MObject currentItem(MStatus* status = nullptr) const;
    MObject root(MStatus* status = nullptr) const;
    MStatus getPath(MDagPath& path) const;
    MString fullPathName(MStatus* status = nullptr) const;
    MString partialPathName(MStatus* status = nullptr) const;
    // Levels below the walk's root: 0 for the root itself.
    unsigned int depth(MStatus* status = nullptr) const;
    TraversalType getType(MStatus* status = nullptr) const;

private:
    struct Visit {
        std::shared_ptr<dvhost::scene::Node> node;
        unsigned int depth;
    };
    MStatus start(std::shared_ptr<dvhost::scene::Node> root, TraversalType type, MFn::Type filter);
    // Steps to the next node, then on to the first that passes the filter.
    void advance(bool intoChildren);
    void skipFiltered();

    std::shared_ptr<dvhost::scene::Node> m_root;
    TraversalType m_type = kDepthFirst;
    MFn::Type m_filter = MFn::kInvalid;
    std::deque<Visit> m_pending; // the current visit first
};
