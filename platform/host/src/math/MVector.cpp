/*
 * Builds vectors from points, float vectors and rotations, and measures and normalises them. The
 * const normal() works on a copy and passes it to normalize(), which changes the vector in place.
 */
#include <maya/MVector.h>

#include <cmath>

#include <maya/MFloatVector.h>
#include <maya/MMatrix.h>
#include <maya/MPoint.h>
#include <maya/MQuaternion.h>

MVector::MVector(const MPoint& p) : x(p.x), y(p.y), z(p.z)
{
    // A w of 0 is left undivided, and 1 needs no division. The point (2, 4, 6) with w = 2 becomes
    // (1, 2, 3).
    if (p.w != 0.0 && p.w != 1.0) *this /= p.w;
}

MVector::MVector(const MFloatVector& v) : x(v.x), y(v.y), z(v.z) {}

MVector MVector::normal() const
{
    MVector unit = *this;
    unit.normalize();
    return unit;
}

MStatus MVector::normalize()
{
    const double len = length();
    // The negated comparison also catches a NaN length. The vector stays as it was, so normal()
    // returns an unchanged copy, such as zero for zero.
    if (!(len > 0.0) || !std::isfinite(len)) return MStatus::kInvalidParameter;
    *this /= len;
    return MStatus::kSuccess;
}

double MVector::angle(const MVector& other) const
{
    // atan2 of |a x b| and a . b keeps precision for nearly (anti)parallel vectors,
    // where acos of the normalised dot product does not.
    return std::atan2((*this ^ other).length(), *this * other);
}

MVector MVector::rotateBy(const MQuaternion& q) const
{
    return *this * q.asMatrix();
}

MQuaternion MVector::rotateTo(const MVector& target) const
{
    return MQuaternion(*this, target);
}

const MVector MVector::zero(0.0, 0.0, 0.0);
const MVector MVector::one(1.0, 1.0, 1.0);
const MVector MVector::xAxis(1.0, 0.0, 0.0);
const MVector MVector::yAxis(0.0, 1.0, 0.0);
const MVector MVector::zAxis(0.0, 0.0, 1.0);
const MVector MVector::xNegAxis(-1.0, 0.0, 0.0);
const MVector MVector::yNegAxis(0.0, -1.0, 0.0);
const MVector MVector::zNegAxis(0.0, 0.0, -1.0);
