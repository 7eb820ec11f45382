/*
 * Walks the DAG from a root, depth first or breadth first, stopping at nodes that pass a function
 * type filter. The front of m_pending is the current item, and an empty queue means the walk is
 * done. start() seeds the queue, advance() takes the front off and may queue its children, and
 * skipFiltered() then moves on to the next match. Each move must end with skipFiltered(), or the
 * queries would read a node the filter rejects.
 */
#include <maya/MItDag.h>

#include "core/MainThread.h"
#include "scene/Scene.h"
#include "scene/dag/DagAccess.h"

namespace sc = dvhost::scene;

MItDag::MItDag(TraversalType type, MFn::Type filter, MStatus* status)
{
    DV_MAIN_THREAD_ONLY_STATUS("MItDag::MItDag", status, );
    dvSetStatus(status, start(sc::Scene::instance().world().shared_from_this(), type, filter).statusCode());
}

// The queue is cleared before the checks, so a refused start leaves an iterator that is done but
// keeps its former root, type and filter. The root comes by value because reset() passes m_root
// itself, which is assigned here.
MStatus MItDag::start(std::shared_ptr<sc::Node> root, TraversalType type, MFn::Type filter)
{
    m_pending.clear();
    if (!root || !root->alive() || !root->isDag() || (type != kDepthFirst && type != kBreadthFirst))
        return MStatus::kInvalidParameter;
    m_root = std::move(root);
    m_type = type;
    m_filter = filter;
    m_pending.push_back({m_root, 0});
    // The root is filtered like any other node. If nothing passes, the start still succeeds and
    // isDone() is true at once.
    skipFiltered();
    return MStatus::kSuccess;
}

MStatus MItDag::reset()
{
    DV_MAIN_THREAD_ONLY("MItDag::reset", MStatus::kFailure);
    return start(m_root, m_type, m_filter);
}

MStatus MItDag::reset(const MObject& root, TraversalType type, MFn::Type filter)
{
    DV_MAIN_THREAD_ONLY("MItDag::reset", MStatus::kFailure);
    sc::Node* node = sc::dagNodeOf(root);
    return start(node ? node->shared_from_this() : nullptr, type, filter);
}

MStatus MItDag::reset(const MDagPath& root, TraversalType type, MFn::Type filter)
{
    DV_MAIN_THREAD_ONLY("MItDag::reset", MStatus::kFailure);
    sc::Node* node = sc::nodeOf(root);
    return start(node ? node->shared_from_this() : nullptr, type, filter);
}

void MItDag::advance(bool intoChildren)
{
    // Copied before the pop destroys the entry: the copy's shared pointer holds the node while its
    // children are read.
    const Visit current = m_pending.front();
    m_pending.pop_front();
    if (!intoChildren || !current.node->alive()) return;
    const auto& children = current.node->children();
    if (m_type == kDepthFirst) {
        // Pushed to the front in reverse so that the first child comes out first. For children A
        // and B, where A has child C, the visits run A, C, B; breadth first gives A, B, C.
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            m_pending.push_front({(*it)->shared_from_this(), current.depth + 1});
    } else {
        for (sc::Node* child : children) m_pending.push_back({child->shared_from_this(), current.depth + 1});
    }
}

void MItDag::skipFiltered()
{
    while (!m_pending.empty()) {
        const sc::Node& node = *m_pending.front().node;
        // kInvalid means no filter. A live node that fails the filter is still expanded, so
        // matches below it are found.
        if (node.alive() && (m_filter == MFn::kInvalid || node.hasFn(m_filter))) return;
        advance(true);
    }
}

bool MItDag::isDone(MStatus* status) const
{
    dvSetStatus(status, MStatus::kSuccess);
    return m_pending.empty();
}

MStatus MItDag::next()
{
    DV_MAIN_THREAD_ONLY("MItDag::next", MStatus::kFailure);
    if (m_pending.empty()) return MStatus::kFailure;
    // Children are queued when the walk leaves a node, so changes made to them while it was
    // current are taken into account.
    advance(true);
    skipFiltered();
    return MStatus::kSuccess;
}

MStatus MItDag::prune()
{
    DV_MAIN_THREAD_ONLY("MItDag::prune", MStatus::kFailure);
    if (m_pending.empty()) return MStatus::kFailure;
    // Drops the subtree and already moves to the next match; calling next() straight after would
    // pass over that one.
    advance(false);
    skipFiltered();
    return MStatus::kSuccess;
}

MObject MItDag::currentItem(MStatus* status) const
{
    dvSetStatus(status, m_pending.empty() ? MStatus::kFailure : MStatus::kSuccess);
    return m_pending.empty() ? MObject() : m_pending.front().node->object();
}

MObject MItDag::root(MStatus* status) const
{
    dvSetStatus(status, m_root ? MStatus::kSuccess : MStatus::kFailure);
    return m_root ? m_root->object() : MObject();
}

MStatus MItDag::getPath(MDagPath& path) const
{
    DV_MAIN_THREAD_ONLY("MItDag::getPath", MStatus::kFailure);
    if (m_pending.empty()) return MStatus::kFailure;
    path = sc::pathTo(*m_pending.front().node);
    return MStatus::kSuccess;
}

MString MItDag::fullPathName(MStatus* status) const
{
    dvSetStatus(status, m_pending.empty() ? MStatus::kFailure : MStatus::kSuccess);
    return m_pending.empty() ? MString() : MString(m_pending.front().node->fullPathName());
}

MString MItDag::partialPathName(MStatus* status) const
{
    dvSetStatus(status, m_pending.empty() ? MStatus::kFailure : MStatus::kSuccess);
    return m_pending.empty() ? MString() : MString(m_pending.front().node->name());
}

unsigned int MItDag::depth(MStatus* status) const
{
    dvSetStatus(status, m_pending.empty() ? MStatus::kFailure : MStatus::kSuccess);
    // Counted from the walk's root, not from the world. A finished walk also gives 0, and only the
    // status tells the two apart.
    return m_pending.empty() ? 0u : m_pending.front().depth;
}

MItDag::TraversalType MItDag::getType(MStatus* status) const
{
    dvSetStatus(status, MStatus::kSuccess);
    return m_type;
}
