#include <maya/MFnTransform.h>

#include <bit>
#include <cmath>
#include <cstdint>

#include "core/MainThread.h"
#include "scene/SceneError.h"
#include "scene/dag/DagAccess.h"
#include "scene/dag/TransformNode.h"

using dvhost::scene::Node;
namespace sc = dvhost::scene;

namespace {

Node* attached(const MFnTransform& fn, MStatus* status)
{
    // A transform is a DAG node: the type test says both.
    Node* n = sc::nodeOf(dvhost::attachedTo(fn));
    if (n && !sc::isTransform(*n)) n = nullptr;
    dvSetStatus(status, n ? MStatus::kSuccess : MStatus::kFailure);
    return n;
}

bool validSpace(MSpace::Space space) { return space >= MSpace::kTransform && space <= MSpace::kWorld; }

bool finite(const MVector& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool finite(const double v[3]) { return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]); }
bool finite(const MPoint& p) { return finite(MVector(p.x, p.y, p.z)) && std::isfinite(p.w) && p.w != 0.0; }
// A rotation needs a quaternion with a length to normalise.
bool usable(const MQuaternion& q)
{
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w) && q.norm() > 0.0;
}

// The node is a transform: attached() lets nothing else through.
sc::TransformNode& transformOf(Node& n) { return static_cast<sc::TransformNode&>(n); }

MQuaternion rotateAxisOf(Node& n)
{
    if (transformOf(n).knownWithoutRotateAxis()) return MQuaternion::identity;
    const MVector axis = sc::getTriple(n, *sc::transformAttributes().rotateAxis);
    // Most nodes have none: the identity is what its turns would compose to.
    if (axis == MVector::zero) return MQuaternion::identity;
    return MEulerRotation(axis).asQuaternion();
}

// Equal to the last bit: -0 is not 0, and a NaN is itself.
bool sameBits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

// The last turn brought into a parent's space, kept with the values it came
// from: every item of a report turns by the same quaternion, and children of
// one parent share its world rotation (which the parent keeps with its world
// matrix), so a selection under one parent conjugates the turn once. A pure
// function of its keys (compared bit for bit): nothing needs to tell the memo
// that a matrix changed. The API runs on the main thread only: one memo serves.
struct TurnMemo {
    MQuaternion turn;
    MQuaternion parentRotation; // the rotation `inParentSpace` was made for
    MQuaternion inParentSpace;
    bool valid = false;
};
TurnMemo g_turn;

// The rotation of the parent's world matrix, scale and shear taken out.
MQuaternion parentRotation(Node& n) { return sc::parentWorldRotation(n); }

bool sameBits(const MQuaternion& a, const MQuaternion& b)
{
    return sameBits(a.x, b.x) && sameBits(a.y, b.y) && sameBits(a.z, b.z) && sameBits(a.w, b.w);
}

// A world turn q (any length) as a turn of the node's rotate attributes:
// W = Ro * R * P turns to W * q, so R' = R * (P * q * P^-1) (the axis cancels).
MQuaternion turnInParentSpace(Node& n, const MQuaternion& q)
{
    const MQuaternion parent = parentRotation(n);
    TurnMemo& memo = g_turn;
    if (!memo.valid || !sameBits(memo.turn, q) || !sameBits(memo.parentRotation, parent)) {
        memo.turn = q;
        memo.parentRotation = parent;
        memo.inParentSpace = parent * q.normal() * parent.inverse();
        memo.valid = true;
    }
    return memo.inParentSpace;
}

MQuaternion worldOrientation(Node& n) { return rotateAxisOf(n) * transformOf(n).rotation() * parentRotation(n); }

// Sets the rotate attributes to q in the node's order, nearest to its current
// angles (`current`, just read): the order stays, so only the angles are written.
void setRotationNear(Node& n, const MQuaternion& q, const MEulerRotation& current)
{
    MEulerRotation e;
    e.setValue(q, current.order);
    sc::setTriple(n, *sc::transformAttributes().rotate, e.closestSolution(current).asVector(), current.asVector());
}

// Reads from the attached transform; an unattached set fails.
template <class Read>
MStatus readAttached(const MFnTransform& fn, Read read)
{
    MStatus status;
    Node* n = attached(fn, &status);
    if (!n) return status;
    return read(*n);
}

// Reads a value given in a space: kInvalidParameter for a space that is none.
template <class T, class Read>
T readInSpace(const MFnTransform& fn, MSpace::Space space, MStatus* status, Read read)
{
    Node* n = attached(fn, status);
    if (!n) return T();
    if (!validSpace(space)) {
        dvSetStatus(status, MStatus::kInvalidParameter);
        return T();
    }
    return read(*n);
}

// Edits the attached transform once the input is known good. Scene errors cannot
// cross the API; an edit the graph refuses fails the call.
template <class Edit>
MStatus editAttached(const MFnTransform& fn, bool inputValid, Edit edit)
{
    MStatus status;
    Node* n = attached(fn, &status);
    if (!n) return status;
    if (!inputValid) return MStatus::kInvalidParameter;
    try {
        return edit(*n);
    } catch (const sc::SceneError&) {
        return MStatus::kFailure;
    }
}

} // namespace

MFnTransform::MFnTransform(const MObject& node, MStatus* status)
{
    DV_MAIN_THREAD_ONLY_STATUS("MFnTransform::MFnTransform", status, );
    MStatus s = setObject(node);
    dvSetStatus(status, s.statusCode());
}

MFnTransform::MFnTransform(const MDagPath& path, MStatus* status) : MFnTransform(dvhost::tipOf(path), status) {}

MFn::Type MFnTransform::type() const { return MFn::kTransform; }

MTransformationMatrix MFnTransform::transformation(MStatus* status) const
{
    DV_MAIN_THREAD_ONLY_STATUS("MFnTransform::transformation", status, MTransformationMatrix());
    Node* n = attached(*this, status);
    return n ? sc::readTransformation(*n) : MTransformationMatrix();
}

MStatus MFnTransform::set(const MTransformationMatrix& transformation)
{
    DV_MAIN_THREAD_ONLY("MFnTransform::set", MStatus::kFailure);
    return editAttached(*this, true, [&](Node& n) {
        sc::writeTransformation(n, transformation);
        return MStatus(MStatus::kSuccess);
    });
}

MVector MFnTransform::translation(MSpace::Space space, MStatus* status) const
{
    DV_MAIN_THREAD_ONLY_STATUS("MFnTransform::translation", status, MVector());
    return readInSpace<MVector>(*this, space, status, [&](Node& n) {
        // attached() answers transforms only.
        if (space == MSpace::kWorld) return static_cast<sc::TransformNode&>(n).worldTranslation();
        return sc::readTransformation(n).translation(space);
    });
}

MStatus MFnTransform::setTranslation(const MVector& vector, MSpace::Space space)
{
    DV_MAIN_THREAD_ONLY("MFnTransform::setTranslation", MStatus::kFailure);
    const sc::TransformAttributes& a = sc::transformAttributes();
    return editAttached(*this, validSpace(space) && finite(vector), [&](Node& n) {
        if (space == MSpace::kWorld) {
            bool invertible = true;
            const MMatrix parentInverse = sc::exclusiveMatrixInverse(n, &invertible);
            if (!invertible) return MStatus(MStatus::kFailure);
            // The local translation row must land on `vector`; T is its last term.
            const MVector target(MPoint(vector) * parentInverse);
            const MMatrix local = sc::localMatrix(n);
            const MVector row(local.matrix[3][0], local.matrix[3][1], local.matrix[3][2]);
            const MVector t = sc::getTriple(n, *a.translate);
            sc::setTriple(n, *a.translate, target - (row - t));
        } else {
            MTransformationMatrix x = sc::readTransformation(n);
            x.setTranslation(vector, space);
            sc::setTriple(n, *a.translate, x.translation(MSpace::kTransform));
        }
        return MStatus(MStatus::kSuccess);
    });
}

namespace {

// Apart from translateBy, so that the world and parent-space moves every
// selected object makes carry none of its frame.
[[gnu::noinline]] void translateInObjectSpace(Node& n, const MVector& vector)
{
    MTransformationMatrix x = sc::readTransformation(n);
    x.addTranslation(vector, MSpace::kObject);
    sc::setTriple(n, *sc::transformAttributes().translate, x.translation(MSpace::kTransform));
}

} // namespace

MStatus MFnTransform::translateBy(const MVector& vector, MSpace::Space space)
{
    DV_MAIN_THREAD_ONLY("MFnTransform::translateBy", MStatus::kFailure);
    return editAttached(*this, validSpace(space) && finite(vector), [&](Node& n) {
        // attached() answers transforms only.
        auto& transform = static_cast<sc::TransformNode&>(n);
        if (space == MSpace::kWorld) return MStatus(transform.translateByInWorld(vector) ? MStatus::kSuccess : MStatus::kFailure);
        if (space == MSpace::kObject) translateInObjectSpace(n, vector);
        else transform.translateBy(vector);
        return MStatus(MStatus::kSuccess);
    });
}

MStatus MFnTransform::getRotation(MQuaternion& quaternion, MSpace::Space space) const
{
    DV_MAIN_THREAD_ONLY("MFnTransform::getRotation", MStatus::kFailure);
    return readAttached(*this, [&](Node& n) {
        if (!validSpace(space)) return MStatus(MStatus::kInvalidParameter);
        quaternion = space == MSpace::kWorld ? worldOrientation(n) : transformOf(n).rotation();
        return MStatus(MStatus::kSuccess);
    });
}

MStatus MFnTransform::setRotation(const MQuaternion& quaternion, MSpace::Space space)
{
    DV_MAIN_THREAD_ONLY("MFnTransform::setRotation", MStatus::kFailure);
    return editAttached(*this, validSpace(space) && usable(quaternion), [&](Node& n) {
        const MQuaternion q = quaternion.normal();
        // World: W = Ro * R * Q, so R = Ro^-1 * W * Q^-1.
        setRotationNear(n, space == MSpace::kWorld ? rotateAxisOf(n).inverse() * q * parentRotation(n).inverse() : q,
                        sc::getRotate(n));
        return MStatus(MStatus::kSuccess);
    });
}

MStatus MFnTransform::getRotation(MEulerRotation& rotation) const
{
    DV_MAIN_THREAD_ONLY("MFnTransform::getRotation", MStatus::kFailure);
    return readAttached(*this, [&](Node& n) {
        rotation = sc::getRotate(n);
        return MStatus(MStatus::kSuccess);
    });
}

MStatus MFnTransform::setRotation(const MEulerRotation& rotation)
{
    DV_MAIN_THREAD_ONLY("MFnTransform::setRotation", MStatus::kFailure);
    const bool knownOrder = rotation.order >= MEulerRotation::kXYZ && rotation.order <= MEulerRotation::kZYX;
    return editAttached(*this, finite(rotation.asVector()) && knownOrder, [&](Node& n) {
        sc::setRotate(n, rotation);
        return MStatus(MStatus::kSuccess);
    });
}

MStatus MFnTransform::getRotationQuaternion(double& x, double& y, double& z, double& w, MSpace::Space space) const
{
    MQuaternion q;
    MStatus status = getRotation(q, space);
    if (status) {
        x = q.x;
        y = q.y;
        z = q.z;
        w = q.w;
    }
    return status;
}

MStatus MFnTransform::setRotationQuaternion(double x, double y, double z, double w, MSpace::Space space)
{
    return setRotation(MQuaternion(x, y, z, w), space);
}

namespace {

// A turn with an axis part of the attached transform, the quaternion checked.
// Apart from the turn by nothing, which then needs none of its stack frame.
[[gnu::noinline]] void turnBy(Node& n, const MQuaternion& quaternion, MSpace::Space space)
{
    const MEulerRotation current = transformOf(n).rotate();
    const MQuaternion r = transformOf(n).rotation();
    MQuaternion turned;
    if (space == MSpace::kWorld) turned = r * turnInParentSpace(n, quaternion);
    else if (space == MSpace::kObject) turned = quaternion.normal() * r;
    else turned = r * quaternion.normal();
    setRotationNear(n, turned, current);
}

// rotateBy and rotateByQuaternion, each with its own copy: a report without a
// turn calls the latter for every selected transform.
inline MStatus rotateAttached(const MFnTransform& fn, const MQuaternion& quaternion, MSpace::Space space)
{
    DV_MAIN_THREAD_ONLY("MFnTransform::rotateBy", MStatus::kFailure);
    // A quaternion with no axis part is a turn by nothing: told apart before the
    // general checks, which it passes when w has a length to normalise (as
    // usable() would say).
    const bool none = quaternion.x == 0.0 && quaternion.y == 0.0 && quaternion.z == 0.0;
    const bool valid =
        none ? std::isfinite(quaternion.w) && quaternion.w * quaternion.w > 0.0 : usable(quaternion);
    return editAttached(fn, validSpace(space) && valid, [&](Node& n) {
        if (none) {
            // It changes no angle, so nothing is written, dirtied or marked
            // modified; but it is still an edit of the rotation, so a locked or
            // fed rotate refuses it as it refuses any other turn.
            sc::checkTripleEditable(n, *sc::transformAttributes().rotate);
        } else {
            turnBy(n, quaternion, space);
        }
        return MStatus(MStatus::kSuccess);
    });
}

} // namespace

MStatus MFnTransform::rotateBy(const MQuaternion& quaternion, MSpace::Space space)
{
    return rotateAttached(*this, quaternion, space);
}

MStatus MFnTransform::rotateBy(const MEulerRotation& rotation, MSpace::Space space)
{
    if (!finite(rotation.asVector())) return MStatus::kInvalidParameter;
    return rotateBy(rotation.asQuaternion(), space);
}

MStatus MFnTransform::rotateByQuaternion(double x, double y, double z, double w, MSpace::Space space)
{
    return rotateAttached(*this, MQuaternion(x, y, z, w), space);
}

MTransformationMatrix::RotationOrder MFnTransform::rotationOrder(MStatus* status) const
{
    DV_MAIN_THREAD_ONLY_STATUS("MFnTransform::rotationOrder", status, MTransformationMatrix::kInvalid);
    Node* n = attached(*this, status);
    if (!n) return MTransformationMatrix::kInvalid;
    return static_cast<MTransformationMatrix::RotationOrder>(sc::getRotate(*n).order + 1);
}

MStatus MFnTransform::setRotationOrder(MTransformationMatrix::RotationOrder order, bool reorder)
{
    DV_MAIN_THREAD_ONLY("MFnTransform::setRotationOrder", MStatus::kFailure);
    const bool known = order > MTransformationMatrix::kInvalid && order < MTransformationMatrix::kLast;
    return editAttached(*this, known, [&](Node& n) {
        const auto eulerOrder = static_cast<MEulerRotation::RotationOrder>(order - 1);
        const MEulerRotation current = sc::getRotate(n);
        sc::setRotate(n, reorder ? current.reorder(eulerOrder) : MEulerRotation(current.asVector(), eulerOrder));
        return MStatus(MStatus::kSuccess);
    });
}

MStatus MFnTransform::getScale(double scale[3]) const
{
    DV_MAIN_THREAD_ONLY("MFnTransform::getScale", MStatus::kFailure);
    return readAttached(*this, [&](Node& n) { return sc::getTriple(n, *sc::transformAttributes().scale).get(scale); });
}

MStatus MFnTransform::setScale(const double scale[3])
{
    DV_MAIN_THREAD_ONLY("MFnTransform::setScale", MStatus::kFailure);
    return editAttached(*this, finite(scale), [&](Node& n) {
        sc::setTriple(n, *sc::transformAttributes().scale, MVector(scale));
        return MStatus(MStatus::kSuccess);
    });
}

MStatus MFnTransform::scaleBy(const double scale[3])
{
    double current[3];
    MStatus status = getScale(current);
    if (!status) return status;
    if (!finite(scale)) return MStatus::kInvalidParameter;
    const double scaled[3] = {current[0] * scale[0], current[1] * scale[1], current[2] * scale[2]};
    return setScale(scaled);
}

MStatus MFnTransform::getShear(double shear[3]) const
{
    DV_MAIN_THREAD_ONLY("MFnTransform::getShear", MStatus::kFailure);
    return readAttached(*this, [&](Node& n) { return sc::getTriple(n, *sc::transformAttributes().shear).get(shear); });
}

MStatus MFnTransform::setShear(const double shear[3])
{
    DV_MAIN_THREAD_ONLY("MFnTransform::setShear", MStatus::kFailure);
    return editAttached(*this, finite(shear), [&](Node& n) {
        sc::setTriple(n, *sc::transformAttributes().shear, MVector(shear));
        return MStatus(MStatus::kSuccess);
    });
}

namespace {

enum class Pivot { Rotate, Scale };

MPoint pivotOf(Node& n, Pivot which, MSpace::Space space)
{
    const MTransformationMatrix x = sc::readTransformation(n);
    MPoint p = which == Pivot::Rotate ? x.rotatePivot(space) : x.scalePivot(space);
    // The matrix's world is the parent's space; the scene's world lies beyond the parent.
    if (space == MSpace::kWorld) p = p * sc::exclusiveMatrix(n);
    return p;
}

MStatus setPivotOf(Node& n, Pivot which, const MPoint& point, MSpace::Space space, bool balance)
{
    MPoint p = point;
    if (space == MSpace::kWorld) {
        MStatus inverted;
        const MMatrix parentInverse = sc::exclusiveMatrix(n).inverse(&inverted);
        if (!inverted) return MStatus::kFailure;
        p = p * parentInverse;
    }
    MTransformationMatrix x = sc::readTransformation(n);
    MStatus status = which == Pivot::Rotate ? x.setRotatePivot(p, space, balance) : x.setScalePivot(p, space, balance);
    if (!status) return status;
    sc::writeTransformation(n, x);
    return MStatus::kSuccess;
}

} // namespace

MPoint MFnTransform::rotatePivot(MSpace::Space space, MStatus* status) const
{
    DV_MAIN_THREAD_ONLY_STATUS("MFnTransform::rotatePivot", status, MPoint());
    return readInSpace<MPoint>(*this, space, status, [&](Node& n) { return pivotOf(n, Pivot::Rotate, space); });
}

MStatus MFnTransform::setRotatePivot(const MPoint& point, MSpace::Space space, bool balance)
{
    DV_MAIN_THREAD_ONLY("MFnTransform::setRotatePivot", MStatus::kFailure);
    return editAttached(*this, validSpace(space) && finite(point),
                        [&](Node& n) { return setPivotOf(n, Pivot::Rotate, point, space, balance); });
}

MPoint MFnTransform::scalePivot(MSpace::Space space, MStatus* status) const
{
    DV_MAIN_THREAD_ONLY_STATUS("MFnTransform::scalePivot", status, MPoint());
    return readInSpace<MPoint>(*this, space, status, [&](Node& n) { return pivotOf(n, Pivot::Scale, space); });
}

MStatus MFnTransform::setScalePivot(const MPoint& point, MSpace::Space space, bool balance)
{
    DV_MAIN_THREAD_ONLY("MFnTransform::setScalePivot", MStatus::kFailure);
    return editAttached(*this, validSpace(space) && finite(point),
                        [&](Node& n) { return setPivotOf(n, Pivot::Scale, point, space, balance); });
}
