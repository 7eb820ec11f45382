#pragma once
// The transform type: a DAG node that places everything below it.
//
// Attributes (long / short; children long+X/Y/Z, short+x/y/z):
//   translate t, rotate r (an angle: radians, degrees in MEL and files), scale s
//   (default 1), shear sh (shearXY shxy, shearXZ shxz, shearYZ shyz), rotatePivot
//   rp, scalePivot sp, rotatePivotTranslate
//   rpt, scalePivotTranslate spt, rotateAxis ra (an angle), rotateOrder ro (int:
//   0 xyz, 1 yzx, 2 zxy, 3 xzy, 4 yxz, 5 zyx), and the outputs matrix m (local),
//   inverseMatrix im, worldMatrix wm, worldInverseMatrix wim, parentMatrix pm and
//   parentInverseMatrix pim. The outputs are computed when read and kept until the
//   node's values or its place in the world change, so they always follow the node
//   and its parents and are built once however often they are read.
//
// The local matrix is that of MTransformationMatrix with these components:
//   Sp^-1 * S * Sh * Sp * St * Rp^-1 * Ro * R * Rp * Rt * T, Ro from rotateAxis (XYZ).
// Shapes and other DAG nodes that are not transforms have the identity as their
// local matrix; a node's world matrix is its local matrix times its parent's.

#include <maya/MEulerRotation.h>
#include <maya/MMatrix.h>
#include <maya/MQuaternion.h>
#include <maya/MTransformationMatrix.h>
#include <maya/MVector.h>

#include "scene/graph/Graph.h"
#include "scene/nodes/Node.h"

namespace dvhost::scene {

struct TransformAttributes {
    const Attribute* translate = nullptr;
    const Attribute* rotate = nullptr;
    const Attribute* scale = nullptr;
    const Attribute* shear = nullptr;
    const Attribute* rotatePivot = nullptr;
    const Attribute* scalePivot = nullptr;
    const Attribute* rotatePivotTranslate = nullptr;
    const Attribute* scalePivotTranslate = nullptr;
    const Attribute* rotateAxis = nullptr;
    const Attribute* rotateOrder = nullptr;
    const Attribute* matrix = nullptr;
    const Attribute* inverseMatrix = nullptr;
    const Attribute* worldMatrix = nullptr;
    const Attribute* worldInverseMatrix = nullptr;
    const Attribute* parentMatrix = nullptr;
    const Attribute* parentInverseMatrix = nullptr;
};
// Set when the type registers (InitStage::Scene).
const TransformAttributes& transformAttributes();

class TransformNode : public Node {
public:
    explicit TransformNode(const NodeType& type) : Node(type) {}
    bool getInternal(const PlugRef& plug, DataValue& value) const override;
    bool dirtied(const Attribute& attribute) override;
    void cleaned(const Attribute& attribute) override;

    // The local matrix, the world matrix and its inverse (false when singular), each
    // built on first use after a change and kept.
    const MMatrix& local();
    // rotate with its order, and as a quaternion, kept with the matrix before
    // translation: the matrix, a turn and a read of the world rotation all start
    // from them, and each conversion costs three sines and cosines.
    const MEulerRotation& rotate()
    {
        if (!m_rotationValid) buildRotation();
        return m_rotate;
    }
    const MQuaternion& rotation() { return m_rotationValid ? m_rotation : buildRotation(); }
    // True when the rotate axis is known to be zero without reading it (the
    // summary of the terms besides scale and rotate is current and says so).
    bool knownWithoutRotateAxis() const { return m_plainValid && m_plain; }
    const MMatrix& world() { return m_worldValid ? m_world : buildWorld(); }
    // The rotation of the world matrix (scale and shear taken out), kept with it:
    // every child a world turn reaches asks for its parent's.
    const MQuaternion& worldRotation();
    const MMatrix& worldInverse(bool* invertible)
    {
        if (!m_worldInverseValid) buildWorldInverse();
        if (invertible) *invertible = m_invertible;
        return m_worldInverse;
    }
    // The translation row of the world matrix. Read once per move of every selected
    // object: when the world matrix is stale only its last row is built (the next
    // move would throw the rest away).
    MVector worldTranslation();
    // Moves the translation by `offset` given in the parent's space, or in the world
    // (the parent's world inverse takes it there; false, nothing moved, when that
    // matrix has no inverse). Refused channels throw SceneError, as setTriple does.
    void translateBy(const MVector& offset);
    bool translateByInWorld(const MVector& offset);
    // Everything a change of one of the node's channels dirties, once it is in the
    // data block (what valuesStored does). Inline in TransformNode.cpp, where every
    // in-place write is: each move ends with it.
    inline void channelStored(const Attribute& channel);

private:
    const MMatrix& buildWorld();
    const MQuaternion& buildRotation();
    void buildWorldInverse();
    // translateBy, for both spaces.
    void moveTranslation(const MVector& offset);
    // The translate slot's three leaves, null until it is made (it then holds the
    // defaults).
    DataSlot* translateLeaves();
    // Forgets the local matrix, or only its translation, after a channel changed.
    void channelChanged(const Attribute& top);

    // The flags and the leaves pointer first: every move and world read asks them, and so
    // they share a line with the node's own last members (which a move reads too).
    bool m_beforeTranslateValid = false;
    bool m_rotationValid = false;
    // Whether shear, the pivots, their translations and the rotate axis are all
    // zero (m_plain), worked out again only after one of them changed: a turn
    // rebuilds the matrix before translation on every report.
    bool m_plainValid = false;
    bool m_plain = false;
    bool m_localValid = false;
    bool m_worldValid = false;
    bool m_worldInverseValid = false;
    bool m_worldRotationValid = false; // of the world matrix as last built
    bool m_invertible = true;
    // Every output the channels affect is dirty: another edit of a channel, on a
    // node nothing is connected to, has nothing more to dirty, only the node's own
    // matrices to forget and, if its world matrix was current, the nodes below to
    // tell. Set by an edit's dirty walk; cleared when an output becomes clean.
    bool m_outputsDirty = false;
    // Read and written on every move; a slot never moves once made, nor do the
    // leaves of a compound's slot (DataBlock.h).
    DataSlot* m_translateLeaves = nullptr;
    // The local matrix without its last term, the translation (which moves only its
    // last row), so that a move rebuilds nothing but that row.
    MMatrix m_beforeTranslate;
    MMatrix m_local;
    MMatrix m_world;
    MMatrix m_worldInverse;
    MEulerRotation m_rotate;
    MQuaternion m_rotation;
    MQuaternion m_worldRotation;
};

inline bool isTransform(const Node& node) { return node.alive() && node.type().hasFn(MFn::kTransform); }

// Components of a transform node. The triples are the compound attributes of
// TransformAttributes (translate, scale, pivots...).
MVector getTriple(Node& transform, const Attribute& triple);
// Writes the triple only when it changes, so unchanged attributes are not dirtied.
void setTriple(Node& transform, const Attribute& triple, const MVector& value);
// The same when the caller has just read the current value.
void setTriple(Node& transform, const Attribute& triple, const MVector& value, const MVector& current);
// Throws SceneError, as setTriple would, when the triple (or one of its leaves)
// is locked or fed by a connection; writes nothing. Inline: a turn by nothing,
// which every report without a turn makes on each selected transform, asks this alone.
inline void checkTripleEditable(Node& transform, const Attribute& triple)
{
    if (!takesEveryEdit(transform)) checkEditable(transform.plug(triple));
}
// rotate with rotateOrder.
MEulerRotation getRotate(Node& transform);
// Sets rotate and rotateOrder (the euler's order).
void setRotate(Node& transform, const MEulerRotation& rotation);

MTransformationMatrix readTransformation(Node& transform);
// Writes every component of the transformation that differs from the node's.
void writeTransformation(Node& transform, const MTransformationMatrix& xform);

// The local matrix (identity for nodes that are not transforms), the world
// (inclusive) matrix, and the parent's world matrix (exclusive of the node).
MMatrix localMatrix(Node& node);
MMatrix inclusiveMatrix(Node& node);
MMatrix exclusiveMatrix(Node& node);
// The rotation of the parent's world matrix, the identity under the world.
MQuaternion parentWorldRotation(Node& node);
// The inverse of the parent's world matrix; false in *invertible when it has none.
MMatrix exclusiveMatrixInverse(Node& node, bool* invertible);

} // namespace dvhost::scene
