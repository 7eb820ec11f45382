/*
 * Answers questions about the DAG node a function set is attached to: its parent, children, names,
 * path and local matrix. The queries look the node up again through attached() when called, and
 * that helper also writes the first status. A query whose later check fails overwrites that
 * status, so the order matters: attach first, then test arguments. With no node they return an
 * empty or default value.
 */
#include <maya/MFnDagNode.h>

#include "core/MainThread.h"
#include "scene/dag/DagAccess.h"
#include "scene/dag/TransformNode.h"

using dvhost::scene::Node;

namespace {

// A null result means kFailure is already stored, so callers can return at once. Success is stored
// before any argument has been looked at.
Node* attached(const MFnDagNode& fn, MStatus* status)
{
    Node* n = dvhost::scene::dagNodeOf(dvhost::attachedTo(fn));
    dvSetStatus(status, n ? MStatus::kSuccess : MStatus::kFailure);
    return n;
}

} // namespace

MFnDagNode::MFnDagNode(const MObject& node, MStatus* status)
{
    DV_MAIN_THREAD_ONLY_STATUS("MFnDagNode::MFnDagNode", status, );
    MStatus s = setObject(node);
    dvSetStatus(status, s.statusCode());
}

MFnDagNode::MFnDagNode(const MDagPath& path, MStatus* status) : MFnDagNode(dvhost::tipOf(path), status) {}

MFn::Type MFnDagNode::type() const { return MFn::kDagNode; }

MStatus MFnDagNode::setObject(const MDagPath& path) { return setObject(dvhost::tipOf(path)); }

unsigned int MFnDagNode::parentCount(MStatus* status) const
{
    DV_MAIN_THREAD_ONLY_STATUS("MFnDagNode::parentCount", status, 0u);
    Node* n = attached(*this, status);
    // A node has one parent pointer, so the count is 0 or 1. A parentless node answers 0 with
    // success, an unattached set 0 with failure.
    return n && n->parent() ? 1u : 0u;
}

MObject MFnDagNode::parent(unsigned int index, MStatus* status) const
{
    DV_MAIN_THREAD_ONLY_STATUS("MFnDagNode::parent", status, MObject());
    Node* n = attached(*this, status);
    if (!n) return MObject();
    // Index 0 is the only one that can name a parent. parent(1), or parent(0) on a parentless
    // node, replaces the success from attached() with kInvalidParameter.
    if (index != 0 || !n->parent()) {
        dvSetStatus(status, MStatus::kInvalidParameter);
        return MObject();
    }
    return n->parent()->object();
}

unsigned int MFnDagNode::childCount(MStatus* status) const
{
    DV_MAIN_THREAD_ONLY_STATUS("MFnDagNode::childCount", status, 0u);
    Node* n = attached(*this, status);
    return n ? static_cast<unsigned int>(n->children().size()) : 0u;
}

MObject MFnDagNode::child(unsigned int index, MStatus* status) const
{
    DV_MAIN_THREAD_ONLY_STATUS("MFnDagNode::child", status, MObject());
    Node* n = attached(*this, status);
    if (!n) return MObject();
    // With three children, 0 to 2 pass and 3 is refused. The index is unsigned, so no lower bound
    // is needed.
    if (index >= n->children().size()) {
        dvSetStatus(status, MStatus::kInvalidParameter);
        return MObject();
    }
    return n->children()[index]->object();
}

bool MFnDagNode::hasChild(const MObject& node, MStatus* status) const
{
    DV_MAIN_THREAD_ONLY_STATUS("MFnDagNode::hasChild", status, false);
    Node* n = attached(*this, status);
    Node* c = dvhost::scene::dagNodeOf(node);
    // Compares the candidate's parent pointer instead of searching the children, so a grandchild
    // gives false. The status speaks of this set's own node only: an argument that is no DAG node
    // gives false with success.
    return n && c && c->parent() == n;
}

bool MFnDagNode::hasParent(const MObject& node, MStatus* status) const
{
    DV_MAIN_THREAD_ONLY_STATUS("MFnDagNode::hasParent", status, false);
    Node* n = attached(*this, status);
    Node* p = dvhost::scene::dagNodeOf(node);
    return n && p && n->parent() == p;
}

MStatus MFnDagNode::getPath(MDagPath& path) const
{
    DV_MAIN_THREAD_ONLY("MFnDagNode::getPath", MStatus::kFailure);
    MStatus status;
    if (!attached(*this, &status)) return status;
    return MDagPath::getAPathTo(object(), path);
}

MDagPath MFnDagNode::dagPath(MStatus* status) const
{
    MDagPath path;
    // getPath() does the thread and attachment checks, so its status is simply passed on.
    MStatus s = getPath(path);
    dvSetStatus(status, s.statusCode());
    return path;
}

MString MFnDagNode::fullPathName(MStatus* status) const
{
    DV_MAIN_THREAD_ONLY_STATUS("MFnDagNode::fullPathName", status, MString());
    Node* n = attached(*this, status);
    return n ? MString(n->fullPathName()) : MString();
}

MString MFnDagNode::partialPathName(MStatus* status) const
{
    DV_MAIN_THREAD_ONLY_STATUS("MFnDagNode::partialPathName", status, MString());
    Node* n = attached(*this, status);
    return n ? MString(n->partialPathName()) : MString();
}

MMatrix MFnDagNode::transformationMatrix(MStatus* status) const
{
    DV_MAIN_THREAD_ONLY_STATUS("MFnDagNode::transformationMatrix", status, MMatrix());
    Node* n = attached(*this, status);
    return n ? dvhost::scene::localMatrix(*n) : MMatrix();
}

bool MFnDagNode::isIntermediateObject(MStatus* status) const
{
    DV_MAIN_THREAD_ONLY_STATUS("MFnDagNode::isIntermediateObject", status, false);
    attached(*this, status);
    return false;
}
