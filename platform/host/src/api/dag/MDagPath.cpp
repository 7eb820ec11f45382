/*
 * Implements a DAG path as a handle to its last node; the nodes above are found by walking parents
 * whenever they are needed. A path therefore follows its node when the scene changes, and a node
 * has a single path here. Most queries first resolve the handle to a live node and fail with
 * kFailure if there is none. Methods that move the path replace the handle only after their checks
 * pass, so a failed move leaves it where it was.
 */
#include <maya/MDagPath.h>
#include <maya/MDagPathArray.h>

#include "core/MainThread.h"
#include "scene/dag/DagAccess.h"
#include "scene/dag/TransformNode.h"

using dvhost::scene::Node;

namespace {

// The live last node of the path, or null (status set to kFailure).
Node* tip(const MObject& node, MStatus* status)
{
    Node* n = dvhost::scene::dagNodeOf(node);
    dvSetStatus(status, n ? MStatus::kSuccess : MStatus::kFailure);
    return n;
}

// Runs a step on the live last node of the path; a path to nothing fails with kFailure.
template <class Step>
MStatus atTip(const MObject& node, Step step)
{
    Node* n = dvhost::scene::dagNodeOf(node);
    return n ? step(*n) : MStatus(MStatus::kFailure);
}

MObject objectOf(Node* node) { return node ? node->object() : MObject(); }

} // namespace

// A node that is not a live DAG node is refused and leaves path unchanged.
MStatus MDagPath::getAPathTo(const MObject& node, MDagPath& path)
{
    DV_MAIN_THREAD_ONLY("MDagPath::getAPathTo", MStatus::kFailure);
    if (!dvhost::scene::dagNodeOf(node)) return MStatus::kInvalidParameter;
    path.m_node = node;
    return MStatus::kSuccess;
}

// Appends one path at most. The array is cleared first, so it is empty after a failure.
MStatus MDagPath::getAllPathsTo(const MObject& node, MDagPathArray& paths)
{
    DV_MAIN_THREAD_ONLY("MDagPath::getAllPathsTo", MStatus::kFailure);
    paths.clear();
    MDagPath path;
    MStatus status = getAPathTo(node, path);
    if (status) paths.append(path);
    return status;
}

// The status is kSuccess for a dead path as well; the answer itself carries the result.
bool MDagPath::isValid(MStatus* status) const
{
    DV_MAIN_THREAD_ONLY_STATUS("MDagPath::isValid", status, false);
    dvSetStatus(status, MStatus::kSuccess);
    return dvhost::scene::dagNodeOf(m_node) != nullptr;
}

// Hands out the stored handle without looking for the live node, so it can succeed on a path that
// isValid rejects.
MObject MDagPath::node(MStatus* status) const
{
    dvSetStatus(status, m_node.isNull() ? MStatus::kFailure : MStatus::kSuccess);
    return m_node;
}

// The search starts at the last node itself: a path to a transform answers that transform, a path
// to a shape the nearest transform above it. The world does not count.
MObject MDagPath::transform(MStatus* status) const
{
    DV_MAIN_THREAD_ONLY_STATUS("MDagPath::transform", status, MObject());
    for (Node* n = tip(m_node, status); n && !n->isWorld(); n = n->parent())
        if (dvhost::scene::isTransform(*n)) return n->object();
    // Replaces the success that tip reported, for a live node with no transform on the way up.
    dvSetStatus(status, MStatus::kFailure);
    return MObject();
}

// Counts the last node and its ancestors without the world: |group1|ball|ballShape is 3, and a
// path to the world is 0.
unsigned int MDagPath::length(MStatus* status) const
{
    DV_MAIN_THREAD_ONLY_STATUS("MDagPath::length", status, 0u);
    unsigned int count = 0;
    for (Node* n = tip(m_node, status); n && !n->isWorld(); n = n->parent()) ++count;
    return count;
}

MFn::Type MDagPath::apiType(MStatus* status) const
{
    DV_MAIN_THREAD_ONLY_STATUS("MDagPath::apiType", status, MFn::kInvalid);
    Node* n = tip(m_node, status);
    return n ? n->apiType() : MFn::kInvalid;
}

bool MDagPath::hasFn(MFn::Type type, MStatus* status) const
{
    DV_MAIN_THREAD_ONLY_STATUS("MDagPath::hasFn", status, false);
    Node* n = tip(m_node, status);
    return n && n->hasFn(type);
}

unsigned int MDagPath::childCount(MStatus* status) const
{
    DV_MAIN_THREAD_ONLY_STATUS("MDagPath::childCount", status, 0u);
    Node* n = tip(m_node, status);
    return n ? static_cast<unsigned int>(n->children().size()) : 0u;
}

MObject MDagPath::child(unsigned int index, MStatus* status) const
{
    DV_MAIN_THREAD_ONLY_STATUS("MDagPath::child", status, MObject());
    Node* n = tip(m_node, status);
    if (!n) return MObject();
    // tip has already set kSuccess, so an index out of range has to replace it.
    if (index >= n->children().size()) {
        dvSetStatus(status, MStatus::kInvalidParameter);
        return MObject();
    }
    return n->children()[index]->object();
}

MStatus MDagPath::push(const MObject& child)
{
    DV_MAIN_THREAD_ONLY("MDagPath::push", MStatus::kFailure);
    MStatus status;
    Node* n = tip(m_node, &status);
    Node* c = dvhost::scene::dagNodeOf(child);
    // Only a direct child may be pushed; a grandchild is refused, since the path would skip a
    // level.
    if (!n || !c || c->parent() != n) return MStatus::kInvalidParameter;
    m_node = child;
    return MStatus::kSuccess;
}

// May stop at the world but not go beyond it: from |a|b, pop(2) ends at the world and pop(3)
// fails. A count of 0 succeeds and changes nothing.
MStatus MDagPath::pop(unsigned int count)
{
    DV_MAIN_THREAD_ONLY("MDagPath::pop", MStatus::kFailure);
    return atTip(m_node, [&](Node& last) {
        Node* n = &last;
        for (unsigned int i = 0; i < count; ++i) {
            if (n->isWorld() || !n->parent()) return MStatus(MStatus::kInvalidParameter);
            n = n->parent();
        }
        // Set after the whole walk, so a count that is too large does not leave the path half way
        // up.
        m_node = objectOf(n);
        return MStatus(MStatus::kSuccess);
    });
}

MStatus MDagPath::extendToShape()
{
    DV_MAIN_THREAD_ONLY("MDagPath::extendToShape", MStatus::kFailure);
    return atTip(m_node, [&](Node& n) {
        // A path already at a shape is left as it is and counts as success.
        if (n.type().hasFn(MFn::kShape)) return MStatus(MStatus::kSuccess);
        const std::vector<Node*> shapes = dvhost::scene::shapesBelow(n);
        // With no shape there is nothing to extend to, and with several the choice is ambiguous;
        // extendToShapeDirectlyBelow picks one by index.
        if (shapes.size() != 1) return MStatus(MStatus::kFailure);
        m_node = shapes.front()->object();
        return MStatus(MStatus::kSuccess);
    });
}

// The index follows the order of shapesBelow and must be below the count that
// numberOfShapesDirectlyBelow gives.
MStatus MDagPath::extendToShapeDirectlyBelow(unsigned int index)
{
    DV_MAIN_THREAD_ONLY("MDagPath::extendToShapeDirectlyBelow", MStatus::kFailure);
    return atTip(m_node, [&](Node& n) {
        const std::vector<Node*> shapes = dvhost::scene::shapesBelow(n);
        if (index >= shapes.size()) return MStatus(MStatus::kInvalidParameter);
        m_node = shapes[index]->object();
        return MStatus(MStatus::kSuccess);
    });
}

MStatus MDagPath::numberOfShapesDirectlyBelow(unsigned int& count) const
{
    DV_MAIN_THREAD_ONLY("MDagPath::numberOfShapesDirectlyBelow", MStatus::kFailure);
    // Cleared before the lookup, so count is 0 when the path leads nowhere.
    count = 0;
    return atTip(m_node, [&](Node& n) {
        count = static_cast<unsigned int>(dvhost::scene::shapesBelow(n).size());
        return MStatus(MStatus::kSuccess);
    });
}

// Answers the identity when the path is dead, so callers need the status to tell that from a node
// without any transformation.
MMatrix MDagPath::inclusiveMatrix(MStatus* status) const
{
    DV_MAIN_THREAD_ONLY_STATUS("MDagPath::inclusiveMatrix", status, MMatrix());
    Node* n = tip(m_node, status);
    return n ? dvhost::scene::inclusiveMatrix(*n) : MMatrix();
}

MMatrix MDagPath::exclusiveMatrix(MStatus* status) const
{
    DV_MAIN_THREAD_ONLY_STATUS("MDagPath::exclusiveMatrix", status, MMatrix());
    Node* n = tip(m_node, status);
    return n ? dvhost::scene::exclusiveMatrix(*n) : MMatrix();
}

// The thread check and the status come from inclusiveMatrix; on failure this inverts an identity
// and answers an identity.
MMatrix MDagPath::inclusiveMatrixInverse(MStatus* status) const
{
    return inclusiveMatrix(status).inverse();
}

MMatrix MDagPath::exclusiveMatrixInverse(MStatus* status) const
{
    return exclusiveMatrix(status).inverse();
}

MString MDagPath::fullPathName(MStatus* status) const
{
    DV_MAIN_THREAD_ONLY_STATUS("MDagPath::fullPathName", status, MString());
    Node* n = tip(m_node, status);
    return n ? MString(n->fullPathName()) : MString();
}

MString MDagPath::partialPathName(MStatus* status) const
{
    DV_MAIN_THREAD_ONLY_STATUS("MDagPath::partialPathName", status, MString());
    Node* n = tip(m_node, status);
    // The world gets an empty name here although the status is kSuccess.
    return n && !n->isWorld() ? MString(n->partialPathName()) : MString();
}
