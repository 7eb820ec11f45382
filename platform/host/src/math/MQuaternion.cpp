/*
 * Builds, combines and converts quaternions, with products that apply the left factor first.
 * Matrices come in through the linear decomposition, which takes out scale and shear, and the
 * single-axis setters all go through setAxisAngle(). Conversion to a matrix and inversion accept a
 * quaternion of nonunit length, dividing its squared length out. A zero quaternion converts,
 * inverts and normalises to the identity.
 */
#include <maya/MQuaternion.h>

#include <cmath>
#include <numbers>

#include <maya/MEulerRotation.h>
#include <maya/MMatrix.h>

#include "math/Decompose.h"

namespace {

double dot(const MQuaternion& a, const MQuaternion& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

bool componentsWithin(const MQuaternion& a, const MQuaternion& b, double tolerance)
{
    return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance &&
           std::fabs(a.z - b.z) <= tolerance && std::fabs(a.w - b.w) <= tolerance;
}

}  // namespace

MQuaternion::MQuaternion(double angle, const MVector& axis)
{
    setAxisAngle(axis, angle);
}

MQuaternion::MQuaternion(const MVector& from, const MVector& to)
{
    const double fromLength = from.length(), toLength = to.length();
    // Without two directions there is no turn to build, so the quaternion stays as default
    // constructed.
    if (!(fromLength > 0.0) || !(toLength > 0.0)) return;
    const MVector a = from / fromLength;
    const MVector b = to / toLength;
    // The half-way direction: the rotation turns a onto it by half the angle,
    // so (a x h, a . h) is the unit quaternion of the whole turn.
    MVector half = a + b;
    const double halfLength = half.length();
    // Opposite directions cancel in the sum, which leaves no half-way direction. A half turn about
    // any perpendicular axis does the job.
    if (halfLength < kAxisTolerance) {
        setAxisAngle(dvhost::math::perpendicular(a), std::numbers::pi);
        return;
    }
    half /= halfLength;
    // For x onto y, half is (0.7071, 0.7071, 0), the cross product (0, 0, 0.7071) and the dot
    // product 0.7071: 90 degrees about z.
    const MVector v = a ^ half;
    *this = MQuaternion(v.x, v.y, v.z, a * half).normalizeIt();
}

MQuaternion& MQuaternion::operator=(const MMatrix& matrix)
{
    // A mirroring matrix still gives a proper rotation, because the mirror ends up in the z scale.
    const dvhost::math::LinearParts parts = dvhost::math::decomposeLinear(matrix);
    return *this = dvhost::math::quaternionFromAxes(parts.axes);
}

MQuaternion& MQuaternion::operator=(const MEulerRotation& rotation)
{
    return *this = rotation.asQuaternion();
}

MQuaternion& MQuaternion::operator*=(const MQuaternion& right)
{
    return *this = *this * right;
}

bool MQuaternion::isEquivalent(const MQuaternion& other, double tolerance) const
{
    // q and -q are the same rotation, so either sign may match.
    return componentsWithin(*this, other, tolerance) || componentsWithin(*this, -other, tolerance);
}

MMatrix MQuaternion::asMatrix() const
{
    MMatrix m;
    const double n = dot(*this, *this);
    if (!(n > 0.0)) return m;
    // Using 2 / n divides the length out. For (0, 0, 1, 1), n = 2 and s = 1, so row 0 becomes (0,
    // 1, 0), a quarter turn about z.
    const double s = 2.0 / n;
    m[0][0] = 1.0 - s * (y * y + z * z);
    m[0][1] = s * (x * y + z * w);
    m[0][2] = s * (x * z - y * w);
    m[1][0] = s * (x * y - z * w);
    m[1][1] = 1.0 - s * (x * x + z * z);
    m[1][2] = s * (y * z + x * w);
    m[2][0] = s * (x * z + y * w);
    m[2][1] = s * (y * z - x * w);
    m[2][2] = 1.0 - s * (x * x + y * y);
    return m;
}

MEulerRotation MQuaternion::asEulerRotation() const
{
    MEulerRotation e;
    return e.setValue(*this, MEulerRotation::kXYZ);
}

MQuaternion& MQuaternion::setAxisAngle(const MVector& axis, double angle)
{
    const double length = axis.length();
    // Written so that a NaN length also ends in the identity, along with too short and infinite
    // axes.
    if (!(length >= kAxisTolerance) || !std::isfinite(length)) return *this = identity;
    const double half = 0.5 * angle;
    // Dividing by the length here lets callers pass an axis that is not normalised.
    const MVector v = axis * (std::sin(half) / length);
    return *this = {v.x, v.y, v.z, std::cos(half)};
}

bool MQuaternion::getAxisAngle(MVector& axis, double& angle) const
{
    const MVector v(x, y, z);
    const double length = v.length();
    // The tolerance scales with the norm, so the test does not depend on the quaternion's length.
    // A zero quaternion fails it as well.
    if (!(length > kAxisTolerance * norm())) {
        axis = MVector::zero;
        angle = 0.0;
        return false;
    }
    axis = v / length;
    // atan2 needs only the ratio, so no normalising is needed. w = 0 gives pi, and a negative w
    // gives an angle above pi.
    angle = 2.0 * std::atan2(length, w);
    return true;
}

MQuaternion& MQuaternion::setToXAxis(double angle)
{
    return setAxisAngle(MVector::xAxis, angle);
}

MQuaternion& MQuaternion::setToYAxis(double angle)
{
    return setAxisAngle(MVector::yAxis, angle);
}

MQuaternion& MQuaternion::setToZAxis(double angle)
{
    return setAxisAngle(MVector::zAxis, angle);
}

double MQuaternion::norm() const
{
    return std::sqrt(dot(*this, *this));
}

MQuaternion MQuaternion::normal() const
{
    MQuaternion q = *this;
    return q.normalizeIt();
}

MQuaternion& MQuaternion::normalizeIt()
{
    const double n = norm();
    if (!(n > 0.0) || !std::isfinite(n)) return *this = identity;
    return *this = *this * (1.0 / n);
}

MQuaternion& MQuaternion::conjugateIt()
{
    return *this = conjugate();
}

MQuaternion MQuaternion::inverse() const
{
    const double n = dot(*this, *this);
    if (!(n > 0.0)) return identity;
    // Dividing by the squared length makes this hold for nonunit quaternions: (0, 0, 0, 2) gives
    // (0, 0, 0, 0.5).
    return conjugate() * (1.0 / n);
}

MQuaternion& MQuaternion::invertIt()
{
    return *this = inverse();
}

MQuaternion& MQuaternion::negateIt()
{
    return *this = -*this;
}

const MQuaternion MQuaternion::identity(0.0, 0.0, 0.0, 1.0);

MQuaternion slerp(const MQuaternion& p, const MQuaternion& q, double t)
{
    MQuaternion to = q;
    double cosAngle = dot(p, q);
    // Negating one end keeps its rotation but picks the shorter arc: a dot product of -0.5 becomes
    // 0.5, an arc of 60 degrees instead of 120.
    if (cosAngle < 0.0) {
        to.negateIt();
        cosAngle = -cosAngle;
    }
    // Nearly the same rotation: the arc is a line within double precision.
    if (cosAngle > 1.0 - 1.0e-10) return (p * (1.0 - t) + to * t).normalizeIt();
    // The branch above leaves cosAngle at 1 - 1e-10 or less, so acos stays in its domain and the
    // divisor sinAngle is at least about 1.4e-5.
    const double angle = std::acos(cosAngle);
    const double sinAngle = std::sin(angle);
    return (p * (std::sin((1.0 - t) * angle) / sinAngle) + to * (std::sin(t * angle) / sinAngle)).normalizeIt();
}
