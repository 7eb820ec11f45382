/*
 * Keeps a transform as separate parts and multiplies them into a matrix on demand. A row vector
 * passes through the scale stage, then the rotate stage, then the translation, each stage working
 * about its own pivot. Setters check their arguments before storing, so a refused call leaves the
 * parts as they were. Edits made with quaternions go through setRotationNear(), which keeps the
 * rotation order and stays close to the stored angles. With balance set, the pivot and orientation
 * setters adjust a second part so that the whole matrix stays the same.
 */
#include <maya/MTransformationMatrix.h>

#include <cmath>

#include "math/Decompose.h"

using dvhost::math::translationMatrix;

namespace {

bool validSpace(MSpace::Space space)
{
    // A range test, so a value cast from outside kTransform to kWorld is refused.
    return space >= MSpace::kTransform && space <= MSpace::kWorld;
}

bool validOrder(MTransformationMatrix::RotationOrder order)
{
    return order >= MTransformationMatrix::kXYZ && order <= MTransformationMatrix::kZYX;
}

// The two enums list the orders alike; this one starts at kInvalid = 0.
MEulerRotation::RotationOrder eulerOrder(MTransformationMatrix::RotationOrder order)
{
    // Callers check validOrder() first, since kInvalid would map to -1.
    return static_cast<MEulerRotation::RotationOrder>(static_cast<int>(order) - MTransformationMatrix::kXYZ);
}

MTransformationMatrix::RotationOrder matrixOrder(MEulerRotation::RotationOrder order)
{
    return static_cast<MTransformationMatrix::RotationOrder>(static_cast<int>(order) + MTransformationMatrix::kXYZ);
}

bool finite(double v)
{
    return std::isfinite(v);
}

bool finite(const MVector& v)
{
    return finite(v.x) && finite(v.y) && finite(v.z);
}

bool finite(const double v[3])
{
    return finite(v[0]) && finite(v[1]) && finite(v[2]);
}

bool finite(const MQuaternion& q)
{
    return finite(q.x) && finite(q.y) && finite(q.z) && finite(q.w);
}

// A rotation given as a quaternion must be one: finite and not zero.
bool validRotation(const MQuaternion& q)
{
    // The length need not be 1: the conversion to euler angles divides it out, and
    // setRotateOrientation() normalises.
    return finite(q) && q.norm() > 0.0;
}

// The cartesian form of a point given to a setter, or false when it has none.
bool cartesianPoint(const MPoint& point, MVector& out)
{
    // Works on a copy because cartesianize() changes the point in place. out is written only on
    // success.
    MPoint p = point;
    if (!p.cartesianize() || !finite(MVector(p))) return false;
    out = MVector(p);
    return true;
}

// S * Sh without pivots: the linear scale stage.
MMatrix scaleShearMatrix(const double scale[3], const double shear[3])
{
    // Each scale multiplies a whole row of the shear matrix: scale (2, 3, 1) with shear (1, 0, 0)
    // gives row 1 as 3 * (1, 1, 0) = (3, 3, 0).
    MMatrix s;
    s[0][0] = scale[0];
    s[1][1] = scale[1];
    s[2][2] = scale[2];
    MMatrix sh;
    sh[1][0] = shear[0];
    sh[2][0] = shear[1];
    sh[2][1] = shear[2];
    return s * sh;
}

// Methods that return *this name T as a reference explicitly; deduction would strip the reference
// and copy the whole object.
template <typename T>
T refuse(MStatus* status, T value)
{
    dvSetStatus(status, MStatus::kInvalidParameter);
    return value;
}

}  // namespace

MTransformationMatrix::MTransformationMatrix(const MMatrix& matrix)
{
    // Only the upper 3x3 and the first three elements of row 3 are read. Pivots, their
    // translations and the rotate orientation keep their defaults, so the whole rotation lands in
    // m_rotation.
    const dvhost::math::LinearParts parts = dvhost::math::decomposeLinear(matrix);
    m_translation = MVector(matrix[3][0], matrix[3][1], matrix[3][2]);
    m_rotation = MEulerRotation::decompose(dvhost::math::rotationMatrix(parts.axes), MEulerRotation::kXYZ);
    for (int i = 0; i < 3; ++i) {
        m_scale[i] = parts.scale[i];
        m_shear[i] = parts.shear[i];
    }
}

MMatrix MTransformationMatrix::asMatrix() const
{
    // The translation comes last, so neither scale nor rotation affects it.
    return asScaleMatrix() * asRotateMatrix() * translationMatrix(m_translation);
}

MMatrix MTransformationMatrix::asMatrixInverse(MStatus* status) const
{
    // A scale component of 0 makes the product singular, and the caller then gets the identity
    // with kFailure.
    return asMatrix().inverse(status);
}

MMatrix MTransformationMatrix::asScaleMatrix() const
{
    // Maps v to (v - Sp) * A + Sp + St, where A is scale times shear. With an x scale of 2 and the
    // pivot at x = 1, x = 3 goes to 5 while x = 1 stays put.
    return translationMatrix(-m_scalePivot) * scaleShearMatrix(m_scale, m_shear) * translationMatrix(m_scalePivot) *
           translationMatrix(m_scalePivotTranslation);
}

MMatrix MTransformationMatrix::asRotateMatrix() const
{
    // The same pattern about the rotate pivot, with Ro applied before R. orientation() must
    // multiply in this order too, since the pivot setters use it in place of this matrix's linear
    // part.
    return translationMatrix(-m_rotatePivot) * m_rotateOrientation.asMatrix() * m_rotation.asMatrix() *
           translationMatrix(m_rotatePivot) * translationMatrix(m_rotatePivotTranslation);
}

MQuaternion MTransformationMatrix::orientation() const
{
    return m_rotateOrientation * m_rotation.asQuaternion();
}

void MTransformationMatrix::setRotationNear(const MQuaternion& q)
{
    MEulerRotation e;
    // The new angles are taken in the stored order and then moved to the triple nearest the old
    // one, so an edit does not jump by a turn. With 350 degrees stored about x, a quaternion for
    // 10 degrees is stored as 370. m_rotation is read as the target before it is overwritten.
    m_rotation = e.setValue(q, m_rotation.order).closestSolution(m_rotation);
}

// --- translation

MVector MTransformationMatrix::translation(MSpace::Space space, MStatus* status) const
{
    if (!validSpace(space)) return refuse(status, MVector::zero);
    dvSetStatus(status, MStatus::kSuccess);
    // kObject takes out the whole orientation Ro * R but not the scale, which makes it the reverse
    // of setTranslation().
    return space == MSpace::kObject ? m_translation.rotateBy(orientation().inverse()) : m_translation;
}

MStatus MTransformationMatrix::setTranslation(const MVector& vector, MSpace::Space space)
{
    if (!validSpace(space) || !finite(vector)) return MStatus::kInvalidParameter;
    // With an orientation of 90 degrees about z, an object-space (1, 0, 0) is stored as (0, 1, 0).
    m_translation = space == MSpace::kObject ? vector.rotateBy(orientation()) : vector;
    return MStatus::kSuccess;
}

MStatus MTransformationMatrix::addTranslation(const MVector& vector, MSpace::Space space)
{
    if (!validSpace(space) || !finite(vector)) return MStatus::kInvalidParameter;
    // The offset is turned by the current orientation, so the same kObject step adds a different
    // amount after a rotation.
    m_translation += space == MSpace::kObject ? vector.rotateBy(orientation()) : vector;
    return MStatus::kSuccess;
}

// --- rotation

MQuaternion MTransformationMatrix::rotation(MStatus* status) const
{
    dvSetStatus(status, MStatus::kSuccess);
    // This is R alone. The orientation with Ro included comes from getRotationQuaternion() in
    // kWorld.
    return m_rotation.asQuaternion();
}

MEulerRotation MTransformationMatrix::eulerRotation(MStatus* status) const
{
    dvSetStatus(status, MStatus::kSuccess);
    return m_rotation;
}

MStatus MTransformationMatrix::getRotation(double rotation[3], RotationOrder& order) const
{
    // The slots are x, y and z whatever the order is; the order tells only which turn applies
    // first.
    rotation[0] = m_rotation.x;
    rotation[1] = m_rotation.y;
    rotation[2] = m_rotation.z;
    order = matrixOrder(m_rotation.order);
    return MStatus::kSuccess;
}

MStatus MTransformationMatrix::setRotation(const double rotation[3], RotationOrder order)
{
    if (!validOrder(order) || !finite(rotation)) return MStatus::kInvalidParameter;
    // Stored as given, with no wrapping and no search for a nearer triple, so angles of several
    // turns survive.
    m_rotation = MEulerRotation(rotation, eulerOrder(order));
    return MStatus::kSuccess;
}

MStatus MTransformationMatrix::getRotationQuaternion(double& x, double& y, double& z, double& w,
                                                     MSpace::Space space) const
{
    if (!validSpace(space)) return MStatus::kInvalidParameter;
    const MQuaternion q = space == MSpace::kWorld ? orientation() : m_rotation.asQuaternion();
    x = q.x;
    y = q.y;
    z = q.z;
    w = q.w;
    return MStatus::kSuccess;
}

MStatus MTransformationMatrix::setRotationQuaternion(double x, double y, double z, double w, MSpace::Space space)
{
    const MQuaternion q(x, y, z, w);
    // A zero quaternion has to be stopped here, because the euler conversion would read it as no
    // rotation and reset the angles.
    if (!validSpace(space) || !validRotation(q)) return MStatus::kInvalidParameter;
    // In the parent space the quaternion is the whole orientation Ro * R.
    setRotationNear(space == MSpace::kWorld ? m_rotateOrientation.inverse() * q : q);
    return MStatus::kSuccess;
}

MTransformationMatrix& MTransformationMatrix::rotateTo(const MQuaternion& q, MStatus* status)
{
    // Replaces R and leaves Ro alone, since kTransform is not the parent space. On refusal only
    // the status changes.
    dvSetStatus(status, setRotationQuaternion(q.x, q.y, q.z, q.w, MSpace::kTransform).statusCode());
    return *this;
}

MTransformationMatrix& MTransformationMatrix::rotateTo(const MEulerRotation& e, MStatus* status)
{
    if (!finite(e.asVector())) return refuse<MTransformationMatrix&>(status, *this);
    // Takes over the order of e along with its angles, whereas the quaternion overload keeps the
    // stored order.
    m_rotation = e;
    dvSetStatus(status, MStatus::kSuccess);
    return *this;
}

MTransformationMatrix& MTransformationMatrix::rotateBy(const MQuaternion& q, MSpace::Space space, MStatus* status)
{
    if (!validSpace(space) || !validRotation(q)) return refuse<MTransformationMatrix&>(status, *this);
    const MQuaternion r = m_rotation.asQuaternion();
    // kObject turns first (q * R). Every other space turns after R: in the parent
    // space W' = W * q with W = Ro * R gives R' = R * q as well.
    setRotationNear(space == MSpace::kObject ? q * r : r * q);
    dvSetStatus(status, MStatus::kSuccess);
    return *this;
}

MTransformationMatrix& MTransformationMatrix::rotateBy(const MEulerRotation& e, MSpace::Space space,
                                                       MStatus* status)
{
    if (!finite(e.asVector())) return refuse<MTransformationMatrix&>(status, *this);
    // Only the turn of e carries over; its order ends here and the stored one stays.
    return rotateBy(e.asQuaternion(), space, status);
}

MTransformationMatrix::RotationOrder MTransformationMatrix::rotationOrder(MStatus* status) const
{
    dvSetStatus(status, MStatus::kSuccess);
    return matrixOrder(m_rotation.order);
}

MStatus MTransformationMatrix::reorderRotation(const RotationOrder& order)
{
    if (!validOrder(order)) return MStatus::kInvalidParameter;
    // The angles are worked out again from the rotation matrix, so whole turns are lost: 720
    // degrees about x comes back as about 0.
    m_rotation.reorderIt(eulerOrder(order));
    return MStatus::kSuccess;
}

MQuaternion MTransformationMatrix::rotateOrientation(MSpace::Space space, MStatus* status) const
{
    if (!validSpace(space)) return refuse(status, MQuaternion::identity);
    dvSetStatus(status, MStatus::kSuccess);
    return m_rotateOrientation;
}

MStatus MTransformationMatrix::setRotateOrientation(const MQuaternion& q, MSpace::Space space, bool balance)
{
    if (!validSpace(space) || !validRotation(q)) return MStatus::kInvalidParameter;
    // Normalised before use, so the stored orientation has unit length whatever the caller passed.
    const MQuaternion orient = q.normal();
    // Balance keeps Ro * R: R' = Ro'^-1 * Ro * R.
    if (balance) setRotationNear(orient.inverse() * orientation());
    // Stored after the balance step, because orientation() there must still see the old Ro.
    m_rotateOrientation = orient;
    return MStatus::kSuccess;
}

// --- scale and shear

MStatus MTransformationMatrix::getScale(double scale[3], MSpace::Space space) const
{
    if (!validSpace(space)) return MStatus::kInvalidParameter;
    // The space only has to be valid; the stored factors are the same in each one. The shear
    // accessors work alike.
    for (int i = 0; i < 3; ++i) scale[i] = m_scale[i];
    return MStatus::kSuccess;
}

MStatus MTransformationMatrix::setScale(const double scale[3], MSpace::Space space)
{
    if (!validSpace(space) || !finite(scale)) return MStatus::kInvalidParameter;
    // Zero and negative factors are accepted. A zero makes the scale stage singular, which
    // asMatrixInverse() and a balanced setScalePivot() in kWorld report as failure.
    for (int i = 0; i < 3; ++i) m_scale[i] = scale[i];
    return MStatus::kSuccess;
}

MStatus MTransformationMatrix::addScale(const double scale[3], MSpace::Space space)
{
    if (!validSpace(space) || !finite(scale)) return MStatus::kInvalidParameter;
    // Adds to the factors, while scaleBy() multiplies them: 0.5 applied to a scale of 2 gives 2.5
    // here and 1 there.
    for (int i = 0; i < 3; ++i) m_scale[i] += scale[i];
    return MStatus::kSuccess;
}

MStatus MTransformationMatrix::scaleBy(const double scale[3], MSpace::Space space)
{
    if (!validSpace(space) || !finite(scale)) return MStatus::kInvalidParameter;
    for (int i = 0; i < 3; ++i) m_scale[i] *= scale[i];
    return MStatus::kSuccess;
}

MStatus MTransformationMatrix::getShear(double shear[3], MSpace::Space space) const
{
    if (!validSpace(space)) return MStatus::kInvalidParameter;
    for (int i = 0; i < 3; ++i) shear[i] = m_shear[i];
    return MStatus::kSuccess;
}

MStatus MTransformationMatrix::setShear(const double shear[3], MSpace::Space space)
{
    if (!validSpace(space) || !finite(shear)) return MStatus::kInvalidParameter;
    for (int i = 0; i < 3; ++i) m_shear[i] = shear[i];
    return MStatus::kSuccess;
}

// --- pivots

MPoint MTransformationMatrix::rotatePivot(MSpace::Space space, MStatus* status) const
{
    if (!validSpace(space)) return refuse(status, MPoint::origin);
    dvSetStatus(status, MStatus::kSuccess);
    // The rotate stage leaves Rp fixed; Rt and T then carry it into the parent space.
    return space == MSpace::kWorld ? MPoint(m_rotatePivot + m_rotatePivotTranslation + m_translation)
                                   : MPoint(m_rotatePivot);
}

MStatus MTransformationMatrix::setRotatePivot(const MPoint& point, MSpace::Space space, bool balance)
{
    MVector p;
    if (!validSpace(space) || !cartesianPoint(point, p)) return MStatus::kInvalidParameter;
    // The whole orientation Ro * R, because that is the linear part of the rotate stage.
    const MQuaternion q = orientation();
    // The rotate stage maps v to v*Q + (Rp - Rp*Q + Rt). Moving the pivot by d
    // keeps that offset when Rt moves by d*Q - d.
    MVector pivot;
    // With balance, Rt moves along with the pivot, so the target has to be solved for. The moves
    // of Rp and Rt add up to d*Q, hence d = (p - T - Rt - Rp) * Q^-1, and the expression below is
    // Rp + d in one step.
    if (space == MSpace::kWorld) {
        // In the parent space the pivot sits at Rp + Rt + T.
        pivot = balance ? (p - m_translation - m_rotatePivotTranslation + m_rotatePivot.rotateBy(q) - m_rotatePivot)
                              .rotateBy(q.inverse())
                        : p - m_rotatePivotTranslation - m_translation;
    } else {
        pivot = p;
    }
    if (balance) {
        // With Q a quarter turn about z and the pivot moved by (1, 0, 0), d*Q is (0, 1, 0) and Rt
        // changes by (-1, 1, 0).
        const MVector moved = pivot - m_rotatePivot;
        m_rotatePivotTranslation += moved.rotateBy(q) - moved;
    }
    // Replaced last, since the move above is measured from the old pivot.
    m_rotatePivot = pivot;
    return MStatus::kSuccess;
}

MVector MTransformationMatrix::rotatePivotTranslation(MSpace::Space space, MStatus* status) const
{
    if (!validSpace(space)) return refuse(status, MVector::zero);
    dvSetStatus(status, MStatus::kSuccess);
    return m_rotatePivotTranslation;
}

MStatus MTransformationMatrix::setRotatePivotTranslation(const MVector& vector, MSpace::Space space)
{
    if (!validSpace(space) || !finite(vector)) return MStatus::kInvalidParameter;
    // Nothing balances this, so a new value moves the whole transform.
    m_rotatePivotTranslation = vector;
    return MStatus::kSuccess;
}

MPoint MTransformationMatrix::scalePivot(MSpace::Space space, MStatus* status) const
{
    if (!validSpace(space)) return refuse(status, MPoint::origin);
    dvSetStatus(status, MStatus::kSuccess);
    // The scale stage leaves Sp fixed and adds St; the rotate stage and T follow.
    if (space != MSpace::kWorld) return MPoint(m_scalePivot);
    // The pivot becomes a point with w = 1, so the translations in the two matrices take effect on
    // it.
    return MPoint(m_scalePivot + m_scalePivotTranslation) * asRotateMatrix() * translationMatrix(m_translation);
}

MStatus MTransformationMatrix::setScalePivot(const MPoint& point, MSpace::Space space, bool balance)
{
    MVector p;
    if (!validSpace(space) || !cartesianPoint(point, p)) return MStatus::kInvalidParameter;
    // The scale stage's linear part without its pivot moves, called A below.
    const MMatrix a = scaleShearMatrix(m_scale, m_shear);
    // The scale stage maps v to v*A + (Sp - Sp*A + St). Moving the pivot by d
    // keeps that offset when St moves by d*A - d.
    MVector pivot;
    if (space == MSpace::kWorld) {
        // Back through T and the rotate stage to where the scale stage ends,
        // where the pivot sits at Sp + St.
        const MQuaternion q = orientation();
        // The rotate stage maps v to (v - Rp)*Q + Rp + Rt, and T follows. Solving that for v gives
        // the position just after the scale stage.
        const MVector afterScale =
            (p - m_translation - m_rotatePivotTranslation - m_rotatePivot).rotateBy(q.inverse()) + m_rotatePivot;
        if (balance) {
            MStatus inverted;
            const MMatrix aInverse = a.inverse(&inverted);
            // A singular A has no pivot to solve for. Returning here comes before anything is
            // stored, so the transform is unchanged.
            if (!inverted) return MStatus::kFailure;
            // The moves of Sp and St add up to d*A, and this is Sp + d. With a scale of 2, Sp and
            // St at 0 and a target of 4, the pivot becomes 2; St then moves by 2*2 - 2 = 2, and Sp
            // + St reaches 4.
            pivot = (afterScale - m_scalePivotTranslation - m_scalePivot + m_scalePivot * a) * aInverse;
        } else {
            // St stays as it is here, so the pivot alone makes up the rest.
            pivot = afterScale - m_scalePivotTranslation;
        }
    } else {
        pivot = p;
    }
    if (balance) {
        const MVector moved = pivot - m_scalePivot;
        m_scalePivotTranslation += moved * a - moved;
    }
    // Stored after the balance step, which needs the old pivot to measure the move.
    m_scalePivot = pivot;
    return MStatus::kSuccess;
}

MVector MTransformationMatrix::scalePivotTranslation(MSpace::Space space, MStatus* status) const
{
    if (!validSpace(space)) return refuse(status, MVector::zero);
    dvSetStatus(status, MStatus::kSuccess);
    // St is added before the rotate stage, so seeing it in the parent space takes a turn by the
    // whole orientation.
    return space == MSpace::kWorld ? m_scalePivotTranslation.rotateBy(orientation()) : m_scalePivotTranslation;
}

MStatus MTransformationMatrix::setScalePivotTranslation(const MVector& vector, MSpace::Space space)
{
    if (!validSpace(space) || !finite(vector)) return MStatus::kInvalidParameter;
    // Takes the parent-space orientation back out, the reverse of the getter.
    m_scalePivotTranslation = space == MSpace::kWorld ? vector.rotateBy(orientation().inverse()) : vector;
    return MStatus::kSuccess;
}

// --- comparison

bool MTransformationMatrix::isEquivalent(const MTransformationMatrix& other, double tolerance) const
{
    // Compares the composed matrices and not the parts, so x rotations of 0 and 360 degrees are
    // equivalent within a small tolerance.
    return asMatrix().isEquivalent(other.asMatrix(), tolerance);
}

bool MTransformationMatrix::operator==(const MTransformationMatrix& other) const
{
    // Also compares composed matrices, but exactly, so rounding in the products can separate
    // transforms that differ only in how they are split into parts.
    return asMatrix() == other.asMatrix();
}

const MTransformationMatrix MTransformationMatrix::identity;
