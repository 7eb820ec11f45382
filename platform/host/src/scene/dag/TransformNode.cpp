#include "scene/dag/TransformNode.h"

#include <iterator>

#include <maya/MQuaternion.h>

#include "scene/Scene.h"
#include "scene/graph/DirtiedNodes.h"
#include "scene/graph/Graph.h"
#include "scene/nodes/TypeRegistry.h"
#include "scene/SceneError.h"
#include "scene/dag/BuiltinAttributes.h"
#include "scene/dag/DagTypeIds.h"
#include "scene/dag/DagTypes.h"

namespace dvhost::scene {
namespace {

TransformAttributes g_attrs;
// The defaults of the transform's triples, converted once when the type is set
// up. A slot not yet made holds them, and on most nodes the pivots, shear and
// rotate axis never get one: the local matrix reads all of those on every
// rebuild (after each turn), and converting the attribute's default values on
// each read cost more than the rest of it.
struct TripleDefault {
    const Attribute* triple = nullptr;
    double value[3] = {};
};
TripleDefault g_tripleDefaults[9];
int g_defaultRotateOrder = 0;
// translate's leaves take any double as it is (leavesTakeAnyDouble), known once
// the type is set up: a move need not ask again.
bool g_translateTakesAnyDouble = false;
bool leavesTakeAnyDouble(const Attribute& triple);

const Attribute* add(NodeType& type, const AttributePtr& attribute)
{
    std::string error;
    if (!type.addAttribute(attribute, &error)) throw SceneError("transform: " + error);
    return attribute.get();
}

void setUpTransform(NodeType& type)
{
    TransformAttributes& a = g_attrs;
    a.translate = add(type, double3("translate", "t"));
    AttributePtr rotate = double3("rotate", "r");
    rotate->angle = true;
    a.rotate = add(type, rotate);
    a.scale = add(type, double3("scale", "s", 1.0));
    a.shear = add(type, double3("shear", "sh", {"shearXY", "shearXZ", "shearYZ"}, {"shxy", "shxz", "shyz"}));
    a.rotatePivot = add(type, double3("rotatePivot", "rp"));
    a.scalePivot = add(type, double3("scalePivot", "sp"));
    a.rotatePivotTranslate = add(type, double3("rotatePivotTranslate", "rpt"));
    a.scalePivotTranslate = add(type, double3("scalePivotTranslate", "spt"));
    AttributePtr rotateAxis = double3("rotateAxis", "ra");
    rotateAxis->angle = true;
    a.rotateAxis = add(type, rotateAxis);
    AttributePtr order = Attribute::numeric("rotateOrder", "ro", MFnNumericData::kInt, 0);
    order->minimum = 0;
    order->maximum = 5;
    a.rotateOrder = add(type, order);
    for (const Attribute* keyed : {a.translate, a.rotate, a.scale}) const_cast<Attribute*>(keyed)->keyable = true;
    for (const Attribute* length : {a.translate, a.rotatePivot, a.scalePivot, a.rotatePivotTranslate, a.scalePivotTranslate})
        const_cast<Attribute*>(length)->distance = true;

    auto internalOutput = [&](const char* longName, const char* shortName) {
        AttributePtr m = outputMatrix(longName, shortName);
        m->internal = true;
        return add(type, m);
    };
    a.matrix = internalOutput("matrix", "m");
    a.inverseMatrix = internalOutput("inverseMatrix", "im");
    a.worldMatrix = internalOutput("worldMatrix", "wm");
    a.worldInverseMatrix = internalOutput("worldInverseMatrix", "wim");
    a.parentMatrix = internalOutput("parentMatrix", "pm");
    a.parentInverseMatrix = internalOutput("parentInverseMatrix", "pim");
    for (const Attribute* world : {a.worldMatrix, a.worldInverseMatrix, a.parentMatrix, a.parentInverseMatrix})
        const_cast<Attribute*>(world)->worldSpace = true;
    g_translateTakesAnyDouble = leavesTakeAnyDouble(*a.translate);
    // Those the local matrix reads and most nodes never set first, in its order.
    const Attribute* triples[] = {a.shear,       a.rotatePivot, a.scalePivot, a.rotatePivotTranslate,
                                  a.scalePivotTranslate, a.rotateAxis, a.scale, a.rotate, a.translate};
    static_assert(std::size(triples) == std::size(g_tripleDefaults));
    g_defaultRotateOrder = static_cast<int>(toDouble(a.rotateOrder->defaultValue()));
    for (size_t i = 0; i < std::size(triples); ++i) {
        g_tripleDefaults[i].triple = triples[i];
        for (size_t k = 0; k < 3; ++k) g_tripleDefaults[i].value[k] = toDouble(triples[i]->children()[k]->defaultValue());
    }

    const Attribute* inputs[] = {a.translate,   a.rotate,     a.scale,
                                 a.shear,       a.rotatePivot, a.scalePivot,
                                 a.rotatePivotTranslate, a.scalePivotTranslate, a.rotateAxis,
                                 a.rotateOrder};
    const Attribute* outputs[] = {a.matrix, a.inverseMatrix, a.worldMatrix, a.worldInverseMatrix};
    for (const Attribute* in : inputs)
        for (const Attribute* out : outputs) {
            std::string error;
            if (!type.addAffects(*in, *out, &error)) throw SceneError("transform: " + error);
        }
}

} // namespace

void registerTransformType()
{
    BuiltinTypeSpec spec;
    spec.name = "transform";
    spec.id = kTransformTypeId;
    spec.apiType = MFn::kTransform;
    spec.base = "dagNode";
    spec.factory = [](const NodeType& type) { return std::make_shared<TransformNode>(type); };
    spec.setUp = setUpTransform;
    TypeRegistry::instance().addBuiltin(spec);
}

namespace {

MEulerRotation::RotationOrder orderFromAttribute(int value)
{
    return (value >= 0 && value <= 5) ? static_cast<MEulerRotation::RotationOrder>(value) : MEulerRotation::kXYZ;
}

} // namespace

const TransformAttributes& transformAttributes() { return g_attrs; }


namespace {

// The channels of a transform are read and written on every edit, so they are
// reached in the data block directly whenever that gives what the graph would.
// A pull recomputes only what is dirty (a connection's source dirties its
// destination), and a transform computes none of its inputs: a clean channel
// holds exactly the value a pull would hand back. Its leaves are plain numbers
// of the attribute's kind.
template <class T, class Slot>
auto storedLeaf(Slot& leaf)
{
    return leaf.dirty ? nullptr : std::get_if<T>(&leaf.value);
}

// A top-level slot not yet made holds the defaults and is clean (a connection
// makes its destination's slot), so its defaults are what a pull would give.
bool storedTriple(const Attribute& triple, const DataSlot* slot, double out[3])
{
    if (!slot) {
        for (const TripleDefault& known : g_tripleDefaults)
            if (known.triple == &triple) {
                out[0] = known.value[0];
                out[1] = known.value[1];
                out[2] = known.value[2];
                return true;
            }
        for (size_t i = 0; i < 3 && i < triple.children().size(); ++i) out[i] = toDouble(triple.children()[i]->defaultValue());
        return triple.children().size() == 3;
    }
    if (slot->children.size() != 3) return false;
    for (size_t i = 0; i < 3; ++i) {
        const double* value = storedLeaf<double>(slot->children[i]);
        if (!value) return false;
        out[i] = *value;
    }
    return true;
}

bool storedTriple(Node& transform, const Attribute& triple, double out[3])
{
    return storedTriple(triple, transform.data().slot(triple), out);
}

// Whether the triple's leaves take any double as it is, held in the data block:
// no limits, not internal (fixed when the attribute is made).
bool leavesTakeAnyDouble(const Attribute& triple)
{
    if (triple.children().size() != 3) return false;
    for (const auto& leaf : triple.children())
        if (leaf->internal || leaf->minimum || leaf->maximum) return false;
    return true;
}

// Whether the slot holds three doubles.
bool holdsDoubles(const DataSlot& slot)
{
    if (slot.children.size() != 3) return false;
    for (const DataSlot& leaf : slot.children)
        if (!std::holds_alternative<double>(leaf.value)) return false;
    return true;
}

bool takesDoubles(const Attribute& triple, const DataSlot& slot) { return leavesTakeAnyDouble(triple) && holdsDoubles(slot); }

// The values of three leaves of a triple when each is a clean double, holding
// what a pull would give (see storedTriple); false otherwise.
bool cleanDoubles(DataSlot* leaves, double* values[3])
{
    for (unsigned i = 0; i < 3; ++i)
        if (!(values[i] = storedLeaf<double>(leaves[i]))) return false;
    return true;
}

// The node is a transform: callers reach these helpers through MFnTransform,
// which attaches to transforms only.
TransformNode& asTransformNode(Node& transform) { return static_cast<TransformNode&>(transform); }

// Writes the three doubles into a slot that takes them (takesDoubles) and
// dirties what they affect.
void writeDoubles(Node& transform, const Attribute& triple, DataSlot& slot, const MVector& value)
{
    for (unsigned i = 0; i < 3; ++i) {
        slot.children[i].value = value[i];
        slot.children[i].dirty = false;
    }
    asTransformNode(transform).channelStored(triple);
}

// Writes the three doubles when the triple's leaves take them as they are;
// false leaves the write to setValues.
bool storeTriple(Node& transform, const Attribute& triple, const MVector& value)
{
    DataSlot* slot = transform.data().slot(triple);
    if (!slot || !takesDoubles(triple, *slot)) return false;
    writeDoubles(transform, triple, *slot, value);
    return true;
}

int rotateOrderOf(Node& transform)
{
    const Attribute& order = *g_attrs.rotateOrder;
    const DataSlot* slot = transform.data().slot(order);
    if (!slot) return g_defaultRotateOrder;
    if (const int* value = storedLeaf<int>(*slot)) return *value;
    return static_cast<int>(toDouble(getValue(transform.plug(order))));
}

} // namespace

MVector getTriple(Node& transform, const Attribute& triple)
{
    double v[3] = {0, 0, 0};
    if (storedTriple(transform, triple, v)) return {v[0], v[1], v[2]};
    if (getDoubles(transform.plug(triple), v, 3) != 3) return {};
    return {v[0], v[1], v[2]};
}

void setTriple(Node& transform, const Attribute& triple, const MVector& value)
{
    setTriple(transform, triple, value, getTriple(transform, triple));
}

// A locked channel keeps its value, and one fed by a connection follows its
// source (a value set on it would be lost at the next evaluation and show
// meanwhile what the scene does not hold): the edit is refused whole, as
// setAttr refuses it.
void setTriple(Node& transform, const Attribute& triple, const MVector& value, const MVector& current)
{
    if (current == value) return;
    // Nothing on most nodes is locked or fed: no plug to build and check then.
    if (takesEveryEdit(transform) && storeTriple(transform, triple, value)) return;
    const PlugRef plug = transform.plug(triple);
    checkEditable(plug);
    if (storeTriple(transform, triple, value)) return;
    const DataValue values[3] = {value.x, value.y, value.z};
    setValues(plug, values);
}

MEulerRotation getRotate(Node& transform)
{
    return MEulerRotation(getTriple(transform, *g_attrs.rotate), orderFromAttribute(rotateOrderOf(transform)));
}

void setRotate(Node& transform, const MEulerRotation& rotation)
{
    const bool reordered = rotateOrderOf(transform) != static_cast<int>(rotation.order);
    if (reordered) {
        // Both checked before either is written, so a refused edit changes nothing.
        checkEditable(transform.plug(*g_attrs.rotate));
        checkEditable(transform.plug(*g_attrs.rotateOrder));
        setValue(transform.plug(*g_attrs.rotateOrder), static_cast<int>(rotation.order));
    }
    setTriple(transform, *g_attrs.rotate, rotation.asVector());
}

MTransformationMatrix readTransformation(Node& transform)
{
    const TransformAttributes& a = g_attrs;
    MTransformationMatrix x;
    const MEulerRotation r = getRotate(transform);
    const double angles[3] = {r.x, r.y, r.z};
    x.setRotation(angles, static_cast<MTransformationMatrix::RotationOrder>(r.order + 1));
    x.setRotateOrientation(MEulerRotation(getTriple(transform, *a.rotateAxis)).asQuaternion(), MSpace::kTransform,
                           false);
    double scale[3];
    getTriple(transform, *a.scale).get(scale);
    x.setScale(scale, MSpace::kTransform);
    double shear[3];
    getTriple(transform, *a.shear).get(shear);
    x.setShear(shear, MSpace::kTransform);
    x.setScalePivot(MPoint(getTriple(transform, *a.scalePivot)), MSpace::kTransform, false);
    x.setScalePivotTranslation(getTriple(transform, *a.scalePivotTranslate), MSpace::kTransform);
    x.setRotatePivot(MPoint(getTriple(transform, *a.rotatePivot)), MSpace::kTransform, false);
    x.setRotatePivotTranslation(getTriple(transform, *a.rotatePivotTranslate), MSpace::kTransform);
    x.setTranslation(getTriple(transform, *a.translate), MSpace::kTransform);
    return x;
}

void writeTransformation(Node& transform, const MTransformationMatrix& x)
{
    const TransformAttributes& a = g_attrs;
    double angles[3];
    MTransformationMatrix::RotationOrder order = MTransformationMatrix::kXYZ;
    x.getRotation(angles, order);
    const MEulerRotation rotation(angles[0], angles[1], angles[2], static_cast<MEulerRotation::RotationOrder>(order - 1));
    const MQuaternion axis = x.rotateOrientation(MSpace::kTransform);
    const MVector currentAxis = getTriple(transform, *a.rotateAxis);
    double scale[3];
    x.getScale(scale, MSpace::kTransform);
    double shear[3];
    x.getShear(shear, MSpace::kTransform);
    struct TripleWrite {
        const Attribute* triple;
        MVector value;
    };
    const TripleWrite writes[] = {
        {a.translate, x.translation(MSpace::kTransform)},
        {a.rotateAxis, axis.isEquivalent(MEulerRotation(currentAxis).asQuaternion()) ? currentAxis
                                                                                    : axis.asEulerRotation().asVector()},
        {a.scale, MVector(scale)},
        {a.shear, MVector(shear)},
        {a.scalePivot, MVector(x.scalePivot(MSpace::kTransform))},
        {a.scalePivotTranslate, x.scalePivotTranslation(MSpace::kTransform)},
        {a.rotatePivot, MVector(x.rotatePivot(MSpace::kTransform))},
        {a.rotatePivotTranslate, x.rotatePivotTranslation(MSpace::kTransform)},
    };
    // Every channel that changes is checked before any is written, so a refused
    // edit changes nothing.
    for (const TripleWrite& w : writes)
        if (getTriple(transform, *w.triple) != w.value) checkEditable(transform.plug(*w.triple));
    if (getTriple(transform, *a.rotate) != rotation.asVector()) checkEditable(transform.plug(*a.rotate));
    setRotate(transform, rotation);
    for (const TripleWrite& w : writes) setTriple(transform, *w.triple, w.value);
}

namespace {

TransformNode* asTransform(Node& node) { return isTransform(node) ? static_cast<TransformNode*>(&node) : nullptr; }

// The nearest transform above the node, or null when only the world (or DAG nodes
// without a matrix of their own) is above it.
TransformNode* transformAbove(Node& node)
{
    for (Node* p = node.parent(); p && !p->isWorld(); p = p->parent())
        if (TransformNode* t = asTransform(*p)) return t;
    return nullptr;
}

bool isLocalInput(const Attribute* attribute)
{
    const TransformAttributes& a = g_attrs;
    for (const Attribute* input : {a.rotate, a.scale, a.shear, a.rotatePivot, a.scalePivot, a.rotatePivotTranslate,
                                   a.scalePivotTranslate, a.rotateAxis, a.rotateOrder})
        if (attribute == input) return true;
    return false;
}

// The inverse of the world matrix of the nearest transform above the node (each
// keeps its own, so the children of one parent share it); the identity under the
// world; null when that matrix has no inverse.
const MMatrix* worldInverseAbove(Node& node)
{
    static const MMatrix identity;
    TransformNode* above = transformAbove(node);
    if (!above) return &identity;
    bool invertible = true;
    const MMatrix& inverse = above->worldInverse(&invertible);
    return invertible ? &inverse : nullptr;
}

} // namespace

inline void TransformNode::channelChanged(const Attribute& top)
{
    const TransformAttributes& a = g_attrs;
    if (&top == a.translate) {
        m_localValid = false;
    } else if (isLocalInput(&top)) {
        m_beforeTranslateValid = m_localValid = m_rotationValid = false;
        // A turn or a scale leaves the other terms as they were.
        if (&top != a.rotate && &top != a.scale && &top != a.rotateOrder) m_plainValid = false;
    }
}

bool TransformNode::dirtied(const Attribute& attribute)
{
    if (attribute.worldSpace) {
        const bool wasCurrent = m_worldValid;
        m_worldValid = m_worldInverseValid = false;
        return wasCurrent;
    }
    // The outputs are internal; every input is a plain channel.
    if (attribute.internal) return false;
    channelChanged(attribute.parent() ? *attribute.parent() : attribute);
    return false;
}

// Only the outputs are internal; inputs are cleaned as they are written.
void TransformNode::cleaned(const Attribute& attribute)
{
    if (attribute.internal) m_outputsDirty = false;
}

namespace {

// Whether every output the channels affect is dirty in the data block (as after
// the node is made, or opened from a file, until something pulls one).
bool outputsAreDirty(Node& transform)
{
    const TransformAttributes& a = g_attrs;
    for (const Attribute* output : {a.matrix, a.inverseMatrix, a.worldMatrix, a.worldInverseMatrix}) {
        const DataSlot* slot = transform.data().rootSlot(output->rootIndex());
        if (!slot || !slot->dirty) return false;
    }
    return true;
}

} // namespace

inline void TransformNode::channelStored(const Attribute& channel)
{
    if (!m_outputsDirty) m_outputsDirty = outputsAreDirty(*this);
    // The outputs are dirty: what the walk would still do is tell this node of the
    // channel and of its outputs (dirtied), and below a world matrix that was
    // current, the nodes there.
    if (m_outputsDirty && connections().empty()) {
        dirtied::told(*this, false);
        channelChanged(channel);
        if (m_worldValid) {
            m_worldValid = m_worldInverseValid = false;
            worldChangedBelow(*this);
        }
        Scene::instance().setModified(true);
        return;
    }
    // Set first: anything that reads an output while the walk runs clears it.
    m_outputsDirty = true;
    valuesStored(*this, channel);
}

inline DataSlot* TransformNode::translateLeaves()
{
    if (!m_translateLeaves) {
        DataSlot* slot = data().slot(*g_attrs.translate);
        if (slot && slot->children.size() == 3) m_translateLeaves = slot->children.data();
    }
    return m_translateLeaves;
}

namespace {

// A move the graph makes: the leaves are not clean doubles, or something on the
// node is locked or connected. Apart, so that the move in place needs no frame.
[[gnu::noinline]] void moveThroughGraph(Node& transform, const MVector& offset)
{
    const Attribute& translate = *g_attrs.translate;
    const MVector current = getTriple(transform, translate);
    setTriple(transform, translate, current + offset, current);
}

} // namespace

inline void TransformNode::moveTranslation(const MVector& offset)
{
    const Attribute& translate = *g_attrs.translate;
    DataSlot* leaves = translateLeaves();
    double* values[3];
    if (leaves && g_translateTakesAnyDouble && cleanDoubles(leaves, values) && takesEveryEdit(*this)) {
        const MVector current(*values[0], *values[1], *values[2]);
        const MVector moved = current + offset;
        if (moved != current) {
            // They stay clean doubles: written where they are.
            *values[0] = moved.x;
            *values[1] = moved.y;
            *values[2] = moved.z;
            channelStored(translate);
        }
        return;
    }
    moveThroughGraph(*this, offset);
}

void TransformNode::translateBy(const MVector& offset) { moveTranslation(offset); }

bool TransformNode::translateByInWorld(const MVector& offset)
{
    const MMatrix* parentInverse = worldInverseAbove(*this);
    if (!parentInverse) return false;
    moveTranslation(offset * *parentInverse);
    return true;
}

namespace {

// The local matrix without its translation. Most transforms have no pivots,
// pivot translations, shear or rotate axis, and a turn rebuilds this on every
// report: for them it is S * R, the product the whole composition comes to when
// its other terms are the identity (multiplying by those changes no value).
bool onlyScaleAndRotate(Node& transform)
{
    const TransformAttributes& a = g_attrs;
    bool plain = true;
    for (const Attribute* term : {a.shear, a.rotatePivot, a.scalePivot, a.rotatePivotTranslate, a.scalePivotTranslate,
                                  a.rotateAxis})
        plain = plain && getTriple(transform, *term) == MVector::zero;
    return plain;
}

MMatrix beforeTranslation(Node& transform, bool plain)
{
    const TransformAttributes& a = g_attrs;
    if (plain) {
        // S is diagonal, so S * R is R with each row scaled. The whole product sums
        // from +0 and adds the terms S's zeros make (each +-0, R being finite):
        // `+ 0.0` gives the same bits, a -0 coming out +0 as it does there.
        const MVector scale = getTriple(transform, *a.scale);
        const double rowScale[4] = {scale.x, scale.y, scale.z, 1.0};
        MMatrix m = asTransformNode(transform).rotation().asMatrix();
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) m.matrix[r][c] = rowScale[r] * m.matrix[r][c] + 0.0;
        return m;
    }
    MTransformationMatrix x = readTransformation(transform);
    x.setTranslation(MVector(), MSpace::kTransform);
    return x.asMatrix();
}

} // namespace

const MMatrix& TransformNode::local()
{
    if (m_localValid) return m_local;
    if (!m_beforeTranslateValid) {
        if (!m_plainValid) {
            m_plain = onlyScaleAndRotate(*this);
            m_plainValid = true;
        }
        m_beforeTranslate = beforeTranslation(*this, m_plain);
        m_beforeTranslateValid = true;
    }
    // T is the last term: it adds the translation to the last row.
    const MVector t = getTriple(*this, *g_attrs.translate);
    m_local = m_beforeTranslate;
    m_local.matrix[3][0] += t.x;
    m_local.matrix[3][1] += t.y;
    m_local.matrix[3][2] += t.z;
    m_localValid = true;
    return m_local;
}

const MQuaternion& TransformNode::buildRotation()
{
    m_rotate = getRotate(*this);
    m_rotation = m_rotate.asQuaternion();
    m_rotationValid = true;
    return m_rotation;
}

const MMatrix& TransformNode::buildWorld()
{
    TransformNode* above = transformAbove(*this);
    if (above && !above->m_worldValid) {
        // Build the stale ones from the top down, without recursing (hierarchies can be deep).
        std::vector<TransformNode*> stale{this};
        for (TransformNode* t = above; t && !t->m_worldValid; t = transformAbove(*t)) stale.push_back(t);
        for (auto it = stale.rbegin(); it != stale.rend(); ++it) (*it)->world();
        return m_world;
    }
    m_world = above ? local() * above->m_world : local();
    m_worldValid = true;
    m_worldRotationValid = false;
    return m_world;
}

namespace {

// The local matrix's last row from the whole matrix: wanted after a change other
// than a move, or when the translate leaves are not clean doubles (the graph then
// gives their values). Apart, so that the row read after a move needs no frame.
[[gnu::noinline]] void lastRowOfLocal(TransformNode& transform, double row[4])
{
    const MMatrix& m = transform.local();
    for (int k = 0; k < 4; ++k) row[k] = m.matrix[3][k];
}

} // namespace

MVector TransformNode::worldTranslation()
{
    if (m_worldValid) return {m_world.matrix[3][0], m_world.matrix[3][1], m_world.matrix[3][2]};
    // The local matrix's last row, as local() builds it (T adds to that row only),
    // without building the rest after every move.
    double l[4];
    DataSlot* leaves = translateLeaves();
    double* t[3];
    if (!m_localValid && m_beforeTranslateValid && leaves && cleanDoubles(leaves, t)) {
        const double* before = m_beforeTranslate.matrix[3];
        l[0] = before[0] + *t[0];
        l[1] = before[1] + *t[1];
        l[2] = before[2] + *t[2];
        l[3] = before[3];
    } else {
        lastRowOfLocal(*this, l);
    }
    TransformNode* above = transformAbove(*this);
    if (!above) return {l[0], l[1], l[2]};
    // The last row of local * parent's world, summed as the whole product would be,
    // so it is the same to the last bit.
    const MMatrix& p = above->world();
    double row[3];
    for (int c = 0; c < 3; ++c) {
        double sum = 0.0;
        for (int k = 0; k < 4; ++k) sum += l[k] * p.matrix[k][c];
        row[c] = sum;
    }
    return {row[0], row[1], row[2]};
}

void TransformNode::buildWorldInverse()
{
    MStatus status;
    m_worldInverse = world().inverse(&status);
    m_invertible = static_cast<bool>(status);
    m_worldInverseValid = true;
}

MMatrix localMatrix(Node& node)
{
    TransformNode* t = asTransform(node);
    return t ? t->local() : MMatrix();
}

MMatrix exclusiveMatrix(Node& node)
{
    TransformNode* above = transformAbove(node);
    return above ? above->world() : MMatrix();
}

const MQuaternion& TransformNode::worldRotation()
{
    const MMatrix& w = world();
    if (!m_worldRotationValid) {
        m_worldRotation = w;
        m_worldRotationValid = true;
    }
    return m_worldRotation;
}

MQuaternion parentWorldRotation(Node& node)
{
    TransformNode* above = transformAbove(node);
    return above ? above->worldRotation() : MQuaternion::identity;
}

MMatrix exclusiveMatrixInverse(Node& node, bool* invertible)
{
    const MMatrix* inverse = worldInverseAbove(node);
    if (invertible) *invertible = inverse != nullptr;
    return inverse ? *inverse : MMatrix();
}

MMatrix inclusiveMatrix(Node& node)
{
    if (TransformNode* t = asTransform(node)) return t->world();
    return exclusiveMatrix(node);
}

bool TransformNode::getInternal(const PlugRef& plug, DataValue& value) const
{
    const TransformAttributes& a = g_attrs;
    Node& self = const_cast<TransformNode&>(*this);
    const Attribute* at = plug.attribute;
    if (at == a.matrix) value = toMatrix4(localMatrix(self));
    else if (at == a.inverseMatrix) value = toMatrix4(localMatrix(self).inverse());
    else if (at == a.worldMatrix) value = toMatrix4(inclusiveMatrix(self));
    else if (at == a.worldInverseMatrix) value = toMatrix4(inclusiveMatrix(self).inverse());
    else if (at == a.parentMatrix) value = toMatrix4(exclusiveMatrix(self));
    else if (at == a.parentInverseMatrix) value = toMatrix4(exclusiveMatrix(self).inverse());
    else return Node::getInternal(plug, value);
    return true;
}

} // namespace dvhost::scene
